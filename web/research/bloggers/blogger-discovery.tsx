// "找对标博主" (/research/bloggers): find the bloggers who write most about a keyword, keep them per
// keyword, and mark benchmarks among them.
import { RefreshCw, Rocket, Users } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useLocation, useNavigate } from "react-router";
import { useShallow } from "zustand/react/shallow";

import { confirmDialog, toast } from "../../lib/dialogs";
import type { KeywordBlogger } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { EmptyState } from "../../ui/empty-state";
import { ScrollArea } from "../../ui/scroll-area";
import { normalizeSeeds, peekStoredSeeds } from "../keywords/search-seeds";
import { BloggerCard } from "./blogger-card";
import { BloggerDetailDrawer } from "./blogger-detail-drawer";
import { useBloggerResearchStore } from "./blogger-research-store";
import { batchStartLabel, DEFAULT_CHOICES, deleteKeywordQuestion, type DiscoveryChoices, pipelineOptionsOf } from "./discovery-texts";
import { DiscoverySidebar } from "./discovery-sidebar";
import { ErrorNotice, LiveNotesStrip, RunBanner } from "./discovery-status";
import { useBenchmarks } from "./use-benchmarks";

const EMPTY: KeywordBlogger[] = [];

function useAutoStart() {
  const location = useLocation();
  const navigate = useNavigate();
  const done = useRef(false);
  useEffect(() => {
    if (done.current) return;
    const state = location.state as { autoStart?: unknown; keywords?: unknown } | null;
    if (!state?.autoStart) return;
    done.current = true;
    const research = useBloggerResearchStore.getState();
    if (research.isRunning) return;
    // The keywords keyword research hands over, else the seeds onboarding left.
    const handed = normalizeSeeds(state.keywords);
    const seeds = handed.length > 0 ? handed : peekStoredSeeds().slice(0, 3);
    if (seeds.length === 0) return;
    navigate(location.pathname, { replace: true, state: null });
    void research.runForKeywords(seeds);
  }, [location, navigate]);
}

export function BloggerDiscovery() {
  const research = useBloggerResearchStore(
    useShallow((state) => ({
      keywordHistory: state.keywordHistory,
      activeKeyword: state.activeKeyword,
      bloggers: state.activeKeyword ? (state.bloggersByKeyword[state.activeKeyword] ?? EMPTY) : EMPTY,
      progress: state.pipelineProgress,
      isRunning: state.isRunning,
      lastError: state.lastError,
      streamingNotes: state.streamingNotes,
    })),
  );
  const actions = useBloggerResearchStore.getState();
  const benchmarks = useBenchmarks();
  const [choices, setChoices] = useState<DiscoveryChoices>(DEFAULT_CHOICES);
  const [opened, setOpened] = useState<KeywordBlogger | null>(null);
  const [seeds] = useState(() => peekStoredSeeds().slice(0, 3));

  useEffect(() => {
    void useBloggerResearchStore.getState().loadHistory();
  }, []);
  useAutoStart();

  const runningKeyword = research.isRunning ? (research.progress?.keyword ?? research.activeKeyword) : null;

  const stop = () => {
    void actions.stop();
    toast.info("已发送停止信号,当前博主跑完后停止");
  };

  const remove = async (keyword: string) => {
    const confirmed = await confirmDialog(deleteKeywordQuestion(keyword), { title: "删除关键词", confirmText: "删除", variant: "danger" });
    if (confirmed) await actions.removeKeyword(keyword);
  };

  const toggle = (blogger: KeywordBlogger) => {
    if (research.activeKeyword) void benchmarks.toggle(blogger, research.activeKeyword);
  };

  return (
    <div className="flex h-full min-h-0 bg-background">
      <DiscoverySidebar
        choices={choices}
        onChoicesChange={setChoices}
        isRunning={research.isRunning}
        onStart={(keyword) => void actions.runForKeyword(keyword, pipelineOptionsOf(choices))}
        onStop={stop}
        history={research.keywordHistory}
        activeKeyword={research.activeKeyword}
        runningKeyword={runningKeyword}
        onSelect={(keyword) => void actions.selectKeyword(keyword)}
        onDelete={(keyword) => void remove(keyword)}
      />

      <ScrollArea className="flex-1">
        <div className="mx-auto flex w-full max-w-6xl flex-col gap-4 p-6">
          {research.isRunning && runningKeyword && <RunBanner progress={research.progress} keyword={runningKeyword} />}
          {research.isRunning && <LiveNotesStrip notes={research.streamingNotes} />}
          {research.lastError && <ErrorNotice error={research.lastError} onClose={actions.clearError} />}

          {research.activeKeyword ? (
            research.bloggers.length > 0 ? (
              <section className="flex flex-col gap-3">
                <h1 className="flex items-baseline gap-2 text-lg font-semibold">
                  <span className="truncate">{research.activeKeyword}</span>
                  <span className="text-sm font-normal text-muted-foreground">{research.bloggers.length} 位博主 · 按 match_count 排序</span>
                </h1>
                <ul className="grid grid-cols-1 gap-3 lg:grid-cols-2 2xl:grid-cols-3" aria-label="博主">
                  {research.bloggers.map((blogger) => (
                    <li key={blogger.user_id}>
                      <BloggerCard
                        blogger={blogger}
                        marked={benchmarks.marked.has(blogger.user_id)}
                        pending={benchmarks.pending.has(blogger.user_id)}
                        onToggleBenchmark={() => toggle(blogger)}
                        onOpen={() => setOpened(blogger)}
                      />
                    </li>
                  ))}
                </ul>
              </section>
            ) : (
              <EmptyState
                icon={Users}
                title={`"${research.activeKeyword}" 还没有博主数据`}
                description="可能是 pipeline 还在跑,或上次采集失败"
                action={
                  research.isRunning ? undefined : (
                    <Button
                      variant="outline"
                      onClick={() => research.activeKeyword && void actions.runForKeyword(research.activeKeyword, pipelineOptionsOf(choices))}
                    >
                      <RefreshCw aria-hidden />
                      重新采集
                    </Button>
                  )
                }
              />
            )
          ) : research.keywordHistory.length > 0 ? (
            <EmptyState icon={Users} title="选择左侧一个关键词查看对标博主" description="每条记录是一次完整的 A → B → C pipeline 产出" />
          ) : (
            <EmptyState
              icon={Users}
              title="还没有对标博主数据"
              description="在左边输入一个关键词,系统会自动搜索 10 条近半年笔记,聚合出博主,再各自拉取最新 5 篇。"
              action={
                seeds.length > 0 && !research.isRunning ? (
                  <div className="flex flex-col items-center gap-3">
                    <ul className="flex flex-wrap justify-center gap-2">
                      {seeds.map((seed) => (
                        <li key={seed} className="rounded-full bg-secondary px-3 py-1 text-sm">
                          {seed}
                        </li>
                      ))}
                    </ul>
                    <Button onClick={() => void actions.runForKeywords(seeds)}>
                      <Rocket aria-hidden />
                      {batchStartLabel(seeds.length)}
                    </Button>
                    <p className="text-xs text-warning-on">
                      {'⚠️ 采集前请先在小红书页面选好"半年内"时间范围'}
                    </p>
                  </div>
                ) : undefined
              }
            />
          )}
        </div>
      </ScrollArea>

      <BloggerDetailDrawer
        blogger={opened}
        marked={opened ? benchmarks.marked.has(opened.user_id) : false}
        pending={opened ? benchmarks.pending.has(opened.user_id) : false}
        onMark={() => opened && toggle(opened)}
        onClose={() => setOpened(null)}
      />
    </div>
  );
}
