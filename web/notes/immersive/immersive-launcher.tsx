// What the drafts plugin shows in the canvas layout while no draft is open: the stored topics
// ranked to start a draft from, the user's drafts, and a blank start.
import { FilePlus2, Loader2 } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";

import { errorText } from "../../lib/error-text";
import { confirmDialog } from "../../lib/dialogs";
import { createTagLogger } from "../../lib/tag-logger";
import { deleteSelectionTopic, listSelectionTopics } from "../../lib/xiaohongshu-api";
import { cn } from "../../ui/cn";
import type { EditorDraft } from "../editor-draft";
import { topicFromSelectionRecord } from "../topics/stored-topics";
import type { TopicItem } from "../topics/topic-item";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import { ageText } from "./age-text";
import { CornerDeleteButton, DraftCard, HashChips } from "./draft-card";
import { clampPage, draftsNewestFirst, DRAFTS_STEP, firstOf, KEYWORDS_SHOWN, pageCount, rankTopics, topicPage, TOPICS_PER_PAGE } from "./launcher-rules";

const log = createTagLogger("ImmersiveLauncher");

export interface ImmersiveLauncherProps {
  drafts: readonly EditorDraft[];
  onSelectDraft: (draft: EditorDraft) => void;
  onCreateDraftFromTopic: (topic: TopicItem) => Promise<unknown>;
  onStartBlank: () => void;
  onDeleteDraft: (draftId: string) => Promise<unknown>;
}

function useRankedTopics() {
  const reloadSignal = useWorkspaceLayoutStore((state) => state.notebookReloadSignal);
  const [topics, setTopics] = useState<TopicItem[]>([]);
  const latestLoad = useRef(0);
  useEffect(() => {
    const load = ++latestLoad.current;
    listSelectionTopics()
      .then((answer) => {
        if (load === latestLoad.current && answer.success) setTopics(rankTopics(answer.topics.map((record) => topicFromSelectionRecord(record))));
      })
      .catch((error: unknown) => log.error("load topics failed:", error));
  }, [reloadSignal]);
  const remove = useCallback((id: string) => setTopics((list) => list.filter((topic) => topic.id !== id)), []);
  return { topics, remove };
}

function SectionHead({ title, english, hint, count }: { title: string; english: string; hint?: string; count?: number }) {
  return (
    <header className="mb-2 flex items-end gap-2">
      <div className="min-w-0 flex-1">
        <h3 className="flex items-baseline gap-1.5 text-sm font-semibold text-[#1F2329]">
          {title}
          <span className="text-[11px] font-normal tracking-wide text-muted-foreground">{english}</span>
        </h3>
        {hint && <p className="text-xs text-muted-foreground">{hint}</p>}
      </div>
      {count !== undefined && <span className="shrink-0 rounded-full bg-muted px-2 text-xs text-muted-foreground">{count}</span>}
    </header>
  );
}

function TopicRow({ topic, position, now, busy, onPick, onDelete }: {
  topic: TopicItem;
  position: number;
  now: number;
  busy: boolean;
  onPick: () => void;
  onDelete: (() => void) | null;
}) {
  const keywords = firstOf(topic.content.keywords ?? [], KEYWORDS_SHOWN);
  const drafts = topic.draftCount ?? 0;
  const published = topic.publishedCount ?? 0;
  const latest = Date.parse(topic.latestDraftUpdatedAt ?? "");
  return (
    <li className="group relative" data-topic={topic.id}>
      <button
        type="button"
        disabled={busy}
        onClick={onPick}
        className="flex w-full cursor-pointer items-start gap-2.5 rounded-lg border border-[#DEE0E3] bg-card p-2.5 text-left hover:border-primary/40 hover:shadow-sm disabled:cursor-progress disabled:opacity-70"
      >
        <span
          className={cn(
            "flex size-6 shrink-0 items-center justify-center rounded-md text-xs font-semibold",
            position <= 3 ? "bg-primary text-white" : "bg-muted text-muted-foreground",
          )}
        >
          {position}
        </span>
        <span className="flex min-w-0 flex-1 flex-col gap-0.5 pr-5">
          <span className="flex min-w-0 items-center gap-1.5">
            {topic.evidence.priority && (
              <span className="shrink-0 rounded bg-[#FFF3E8] px-1 text-[11px] font-semibold text-[#D25F00]">{topic.evidence.priority}</span>
            )}
            <span className="truncate text-sm font-medium text-[#1F2329]">{topic.title}</span>
          </span>
          {topic.subtitle && <span className="truncate text-xs text-muted-foreground">{topic.subtitle}</span>}
          {(keywords.shown.length > 0 || drafts > 0 || published > 0) && (
            <HashChips {...keywords}>
              {(drafts > 0 || published > 0) && (
                <>
                  草稿 {drafts} · 已发 {published}
                  {Number.isFinite(latest) && ` · ${ageText(latest, now)}`}
                </>
              )}
            </HashChips>
          )}
        </span>
      </button>
      {onDelete && <CornerDeleteButton title="删除选题" label={`删除选题${topic.title}`} onClick={onDelete} />}
    </li>
  );
}

function Pager({ page, pages, onPage }: { page: number; pages: number; onPage: (page: number) => void }) {
  const step = "cursor-pointer rounded-md border border-[#DEE0E3] bg-card px-2 py-0.5 hover:border-primary/40 disabled:cursor-default disabled:opacity-50";
  return (
    <nav aria-label="选题翻页" className="mt-2 flex items-center justify-center gap-3 text-xs text-muted-foreground">
      <button type="button" className={step} disabled={page <= 1} onClick={() => onPage(page - 1)}>
        上一页
      </button>
      <span data-slot="page">
        {page} / {pages}
      </span>
      <button type="button" className={step} disabled={page >= pages} onClick={() => onPage(page + 1)}>
        下一页
      </button>
    </nav>
  );
}

function Section({ label, children }: { label: string; children: ReactNode }) {
  return (
    <section aria-label={label} className="rounded-xl border border-[#DEE0E3] bg-[#F7F8FA] p-3">
      {children}
    </section>
  );
}

export function ImmersiveLauncher({ drafts, onSelectDraft, onCreateDraftFromTopic, onStartBlank, onDeleteDraft }: ImmersiveLauncherProps) {
  const { topics, remove } = useRankedTopics();
  const [page, setPage] = useState(1);
  const [draftsShown, setDraftsShown] = useState(DRAFTS_STEP);
  const [creating, setCreating] = useState<string | null>(null);
  const creatingRef = useRef(false);
  const now = Date.now();

  const pages = pageCount(topics.length);
  const shownPage = clampPage(page, topics.length);
  const sortedDrafts = useMemo(() => draftsNewestFirst(drafts), [drafts]);
  const listedDrafts = sortedDrafts.slice(0, draftsShown);

  // One draft at a time: a second pick while one is being made is ignored.
  const pick = async (topic: TopicItem) => {
    if (creatingRef.current) return;
    creatingRef.current = true;
    setCreating(topic.id);
    try {
      await onCreateDraftFromTopic(topic);
    } finally {
      creatingRef.current = false;
      setCreating(null);
    }
  };

  const deleteTopic = async (topic: TopicItem) => {
    if (topic.persistId === undefined) return;
    const confirmed = await confirmDialog(`删除选题「${topic.title}」? 挂在它上的草稿会自动解绑 (草稿本身不删).`, {
      title: "删除选题?",
      confirmText: "删除",
      variant: "danger",
    });
    if (!confirmed) return;
    try {
      const answer = await deleteSelectionTopic(topic.persistId);
      if (!answer.success) throw new Error(answer.message || "删除失败, 请重试");
      remove(topic.id);
    } catch (error) {
      log.error("delete topic failed:", error);
      window.alert(errorText(error) || "删除失败, 请重试");
    }
  };

  return (
    <div className="flex flex-col gap-3 py-1" data-testid="immersive-launcher">
      <Section label="选题排行榜">
        <SectionHead title="选题排行榜" english="Topic Ranking" hint="按优先级 / 时间排序 · 挑一条直接开稿" count={topics.length} />
        {topics.length === 0 ? (
          <p className="rounded-lg border border-dashed border-[#DEE0E3] bg-card px-3 py-4 text-center text-xs leading-relaxed text-muted-foreground">
            还没有沉淀的选题. 退出沉浸式 → 选题中心 → 从历史导入 / 新建,
            <br />
            之后回来这里直接挑一条开稿.
          </p>
        ) : (
          <>
            <ol className="flex flex-col gap-1.5">
              {topicPage(topics, shownPage).map((topic, i) => (
                <TopicRow
                  key={topic.id}
                  topic={topic}
                  position={(shownPage - 1) * TOPICS_PER_PAGE + i + 1}
                  now={now}
                  busy={creating !== null}
                  onPick={() => void pick(topic)}
                  onDelete={topic.id.startsWith("st-") ? () => void deleteTopic(topic) : null}
                />
              ))}
            </ol>
            {pages > 1 && <Pager page={shownPage} pages={pages} onPage={setPage} />}
          </>
        )}
        {creating !== null && (
          <p role="status" className="mt-2 flex items-center gap-1 text-xs text-primary">
            <Loader2 className="size-3 animate-spin" aria-hidden />
            正在开稿…
          </p>
        )}
      </Section>

      <Section label="我的草稿">
        <SectionHead title="我的草稿" english="Drafts" hint="已经在写的笔记 · 最近编辑的在最前面" count={drafts.length} />
        {listedDrafts.length > 0 && (
          <ul className="flex flex-col gap-1.5">
            {listedDrafts.map((draft) => (
              <DraftCard key={draft.id} draft={draft} now={now} onSelect={onSelectDraft} onDelete={onDeleteDraft} />
            ))}
          </ul>
        )}
        {sortedDrafts.length > listedDrafts.length && (
          <button
            type="button"
            onClick={() => setDraftsShown((shown) => shown + DRAFTS_STEP)}
            className="mt-2 w-full cursor-pointer rounded-md border border-[#DEE0E3] bg-card py-1 text-xs text-[#4E5969] hover:border-primary/40 hover:text-primary"
          >
            加载更多 ({listedDrafts.length} / {sortedDrafts.length})
          </button>
        )}
      </Section>

      <Section label="空白起步">
        <SectionHead title="空白起步" english="Blank" />
        <button
          type="button"
          onClick={onStartBlank}
          className="flex w-full cursor-pointer items-center gap-2.5 rounded-lg border border-dashed border-[#DEE0E3] bg-card p-3 text-left hover:border-primary/50 hover:bg-primary/5"
        >
          <FilePlus2 className="size-5 shrink-0 text-primary" aria-hidden />
          <span className="min-w-0">
            <span className="block text-sm font-medium text-[#1F2329]">直接打开空白笔记</span>
            <span className="block text-xs text-muted-foreground">边写边让 AI 接住, 笔记保存后绑定当前协作角色</span>
          </span>
        </button>
      </Section>
    </div>
  );
}
