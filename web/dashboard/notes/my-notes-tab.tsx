// "赛道看板" (/dashboard/notes): the own account's notes reviewed by CES, the whole library
// analysed, the radar of recent hot notes and the benchmark bloggers beside the own account. Any
// note opens its detail; a note goes to an agent through the agent picker.
import { useCallback, useMemo, useState } from "react";
import { useNavigate } from "react-router";

import { MyAccountsDialog } from "../../account";
import type { TrendingItem } from "../../lib/xiaohongshu-api";
import { NoteDetailModal } from "../../notes";
import { AgentPickerDialog } from "../../roles";
import { useOpenRoleManagement } from "../../roles";
import { Spinner } from "../../ui/spinner";
import { useDashboardOutlet } from "../dashboard-outlet";
import { AccountSection, NoAccounts } from "./account-section";
import { benchmarkCard } from "./benchmark-cards";
import { BenchmarkPanel } from "./benchmark-panel";
import { HotRadar } from "./hot-radar";
import { LibrarySection } from "./library-section";
import { meanEngagement, profileRows, topNoteRows, withEnriched, type TableNote } from "./note-rows";
import { ReviewSection } from "./review-section";
import { useMyNotesData } from "./use-my-notes-data";

const noteIdOf = (note: TrendingItem) => note.noteId ?? note.id;

export function MyNotesTab() {
  const { agents, onSendToAgent } = useDashboardOutlet();
  const data = useMyNotesData();
  const navigate = useNavigate();
  const openRoleManagement = useOpenRoleManagement();
  const [detail, setDetail] = useState<TrendingItem | null>(null);
  const [sending, setSending] = useState<TrendingItem | null>(null);
  const [managing, setManaging] = useState(false);

  const { profile, enriched, analysis, radar, benchmarks, facts } = data;
  const myNotes = useMemo(() => (profile ? profileRows(profile, enriched) : []), [profile, enriched]);
  const topNotes = useMemo(() => topNoteRows(analysis?.top_notes ?? [], enriched), [analysis, enriched]);
  const radarNotes = useMemo(() => radar.map((note) => withEnriched(note, enriched)), [radar, enriched]);
  const cards = useMemo(() => {
    const mine = profile ? { fans: Number(profile.interactions?.fans) || 0, meanEngagement: meanEngagement(myNotes) } : null;
    const now = Date.now();
    return benchmarks.map((blogger) => benchmarkCard(blogger, facts[blogger.userId], mine, now));
  }, [benchmarks, facts, profile, myNotes]);

  const canSend = agents.length > 0;
  const openNote = setDetail;
  // Stable, so that the tables' rows are not drawn again when the board changes around them.
  const openRow = useCallback((note: TableNote) => setDetail(note.item), []);
  const sendRow = useCallback((note: TableNote) => setSending(note.item), []);
  const shownDetail = detail && withEnriched(detail, enriched);

  if (data.accounts === null) {
    return (
      <div className="flex items-center justify-center gap-2 py-24 text-sm text-muted-foreground">
        <Spinner />
        正在加载数据...
      </div>
    );
  }

  const hasAccounts = data.accounts.length > 0;
  return (
    <div className="flex flex-col gap-4 p-5">
      {hasAccounts ? (
        <AccountSection
          accounts={data.accounts}
          selected={data.selected}
          profile={profile}
          profileLoading={data.profileLoading}
          analysisLoading={data.analysisLoading}
          onSelect={data.selectAccount}
          onManage={() => setManaging(true)}
          onRefreshProfile={data.refreshProfile}
          onReloadAnalysis={data.reloadAnalysis}
        />
      ) : (
        <NoAccounts onAdd={() => setManaging(true)} onPick={() => navigate("/dashboard/bloggers")} />
      )}
      {data.profileError && (
        <p role="alert" className="rounded-md border border-danger/30 bg-danger/5 px-3 py-2 text-xs text-danger">
          {data.profileError}
        </p>
      )}
      {profile && myNotes.length > 0 && (
        <ReviewSection profile={profile} notes={myNotes} canSend={canSend} onOpen={openRow} onSend={sendRow} />
      )}
      <LibrarySection
        analysis={analysis}
        loading={data.analysisLoading}
        topNotes={topNotes}
        canSend={canSend}
        onReload={hasAccounts ? undefined : data.reloadAnalysis}
        onOpen={openRow}
        onSend={sendRow}
      />
      <HotRadar notes={radarNotes} onOpen={openNote} />
      <BenchmarkPanel cards={cards} />

      {shownDetail && (
        <NoteDetailModal
          note={shownDetail}
          enriching={data.enriching.has(noteIdOf(shownDetail))}
          agentsReady={canSend}
          onClose={() => setDetail(null)}
          onReplicate={(note) => {
            setDetail(null);
            setSending(note);
          }}
          onEnrich={(note) => void data.enrich(note)}
        />
      )}
      <AgentPickerDialog
        isOpen={sending !== null}
        agents={agents}
        onClose={() => setSending(null)}
        onManageRoles={openRoleManagement}
        onSelect={(roleId) => {
          if (sending) onSendToAgent?.(sending, roleId);
          setSending(null);
        }}
      />
      <MyAccountsDialog open={managing} accounts={data.accounts} onClose={() => setManaging(false)} onChange={() => void data.reloadAccounts()} />
    </div>
  );
}
