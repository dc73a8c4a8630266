// "博主分析": everything known about one blogger at /dashboard/bloggers/:userId.
import { useEffect, useMemo, useRef, useState } from "react";
import { useLocation, useNavigate, useParams, useSearchParams } from "react-router";

import { AddBenchmarkToDraftDialog } from "../../../notes";
import { Button } from "../../../ui/button";
import { Spinner } from "../../../ui/spinner";
import { byHotScore, contentOverview, isEnriched, likeTrend, newestFirst, recentActivity, topTags, worksMatrix } from "./blogger-figures";
import { DetailHeader } from "./detail-header";
import {
  GlanceSection,
  KeywordLinksSection,
  OverviewSection,
  SourcesSection,
  StrategySections,
  TagsSection,
  TopNotesSection,
  WorksSection,
  type SourceRow,
} from "./detail-sections";
import { GrowthSection } from "./growth-section";
import { AI_PROFILE_ANCHOR, ProfileColumn } from "./profile-column";
import { SampleDialog } from "./sample-dialog";
import { QUICK_ENRICH, useBloggerDetail } from "./use-blogger-detail";

const TOP_NOTES = 5;
const LIBRARY = "/dashboard/bloggers";
// Sections far down the page are laid out once they near the view.
const BELOW_FOLD = "flex flex-col gap-4 [content-visibility:auto] [contain-intrinsic-size:auto_600px]";

export function BloggerDetail() {
  const { userId = "" } = useParams();
  const navigate = useNavigate();
  const location = useLocation();
  const [searchParams, setSearchParams] = useSearchParams();
  const { data, busy, sampleQuestion, refresh, enrich, analyze, answerSample, savePlan } = useBloggerDetail(userId);
  const [sinking, setSinking] = useState(false);
  const autoAnalyzed = useRef<string | null>(null);

  const { blogger, notes, ces, snapshots, feedSnapshots, keywords, profile, meta, status } = data;
  // eslint-disable-next-line react-hooks/exhaustive-deps -- a new "now" with each data loaded, so that ages count from when it came
  const now = useMemo(() => Date.now(), [data]);
  const enriched = useMemo(() => notes.filter(isEnriched), [notes]);
  const overview = useMemo(() => contentOverview(notes, blogger?.fans ?? 0), [notes, blogger]);
  const cesRows = useMemo(() => Object.values(ces), [ces]);
  const works = useMemo(() => worksMatrix(cesRows), [cesRows]);
  const top = useMemo(() => byHotScore(notes).slice(0, TOP_NOTES), [notes]);
  const tags = useMemo(() => topTags(notes), [notes]);
  const activity = useMemo(() => recentActivity(notes, now), [notes, now]);
  const sources = useMemo<SourceRow[]>(
    () => newestFirst(enriched).map((note) => ({ note, ces: ces[note.id], trend: likeTrend(feedSnapshots[note.id]) })),
    [enriched, ces, feedSnapshots],
  );

  // "?autoAnalyze=1" asks for one analysis once the blogger is there, and then leaves the address.
  const autoAnalyze = searchParams.get("autoAnalyze") === "1";
  useEffect(() => {
    if (!autoAnalyze || status !== "ready" || autoAnalyzed.current === userId) return;
    autoAnalyzed.current = userId;
    setSearchParams(
      (current) => {
        const next = new URLSearchParams(current);
        next.delete("autoAnalyze");
        return next;
      },
      { replace: true },
    );
    analyze();
  }, [autoAnalyze, status, userId, analyze, setSearchParams]);

  const goBack = () => (location.key !== "default" ? navigate(-1) : navigate(LIBRARY));

  if (status === "failed") {
    return (
      <div className="flex h-full flex-col items-center justify-center gap-3">
        <p className="text-sm text-muted-foreground">博主数据加载失败</p>
        <Button variant="outline" size="sm" onClick={goBack}>
          ← 返回
        </Button>
      </div>
    );
  }
  if (status === "loading" || !blogger) {
    return (
      <div className="flex h-full items-center justify-center">
        <Spinner size="lg" />
      </div>
    );
  }

  const pending = notes.length - enriched.length;
  const canAnalyze = notes.length > 0 && busy === null;
  return (
    <div className="flex h-full min-h-0 flex-col">
      <DetailHeader
        nickname={blogger.nickname}
        noteCount={notes.length}
        busy={busy}
        onBack={goBack}
        onRefresh={(mode) => void refresh(mode)}
        onEnrich={(count) => void enrich(count)}
        onSink={() => setSinking(true)}
      />
      <div className="min-h-0 flex-1 overflow-y-auto">
        <div className="flex items-start gap-5 p-5">
          <ProfileColumn
            blogger={blogger}
            engagement={overview.engagement}
            profile={profile}
            keywords={keywords}
            analyzing={busy === "analyze"}
            canAnalyze={canAnalyze}
            onAnalyze={analyze}
            onSavePlan={savePlan}
          />
          <main className="flex min-w-0 flex-1 flex-col gap-4">
            <GlanceSection
              activity={activity}
              total={notes.length}
              enriched={enriched.length}
              profile={profile}
              meta={meta}
              now={now}
              onEnrichPending={() => void enrich(QUICK_ENRICH)}
              onJumpToProfile={() => document.getElementById(AI_PROFILE_ANCHOR)?.scrollIntoView({ behavior: "smooth", block: "start" })}
            />
            {notes.length === 0 ? (
              <div className="flex flex-col items-center gap-2 rounded-xl border border-dashed bg-card py-10 text-center">
                <p className="text-sm font-medium">暂无笔记数据</p>
                <p className="text-xs text-muted-foreground">该博主还未采集笔记详情，点击右上角「更新列表」从小红书获取最新笔记</p>
                <Button size="sm" disabled={busy !== null} onClick={() => void refresh("fast")}>
                  采集笔记数据
                </Button>
              </div>
            ) : (
              <>
                <OverviewSection overview={overview} />
                <WorksSection groups={works} classified={cesRows.length} />
                <TopNotesSection notes={top} ces={ces} />
                <SourcesSection rows={sources} total={notes.length} pending={pending} busy={busy !== null} onEnrichAll={() => void enrich(notes.length)} />
                <div className={BELOW_FOLD}>
                  {profile && <StrategySections profile={profile} />}
                  <TagsSection tags={tags} />
                </div>
              </>
            )}
            <div className={BELOW_FOLD}>
              <KeywordLinksSection keywords={keywords} onOpen={(address) => navigate(address)} />
              <GrowthSection snapshots={snapshots} />
            </div>
          </main>
        </div>
      </div>
      <SampleDialog question={sampleQuestion} onAnswer={(choice) => void answerSample(choice)} />
      {sinking && (
        <AddBenchmarkToDraftDialog
          isOpen
          items={[{ kind: "blogger", userId: blogger.userId, nickname: blogger.nickname }]}
          sourceLabel={`博主 · ${blogger.nickname}`}
          onCancel={() => setSinking(false)}
        />
      )}
    </div>
  );
}

