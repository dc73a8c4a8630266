// The state of blogger discovery for one keyword, shown inside other research pages: the stage the
// background run has reached, its failure with a retry, or how many bloggers it found.
import { AlertCircle, CheckCircle2, Loader2, Users } from "lucide-react";
import { useEffect } from "react";
import { useNavigate } from "react-router";
import { useShallow } from "zustand/react/shallow";

import { Button } from "../../ui/button";
import { calloutClasses } from "../../ui/callout";
import { cn } from "../../ui/cn";
import type { BloggerPipelineProgress } from "./blogger-pipeline";
import { useBloggerResearchStore } from "./blogger-research-store";

export const BLOGGER_LIBRARY_PATH = "/dashboard/bloggers";

export interface BloggerPipelineBannerProps {
  /** The keyword the host page shows; nothing is shown without one. */
  keyword: string | null | undefined;
  className?: string;
}

interface Step {
  label: string;
  detail: string;
}

export function BloggerPipelineBanner({ keyword, className }: BloggerPipelineBannerProps) {
  const navigate = useNavigate();
  const { isRunning, progress, bloggerCount, known, runForKeyword, loadBloggers } = useBloggerResearchStore(
    useShallow((state) => ({
      isRunning: state.isRunning,
      progress: state.pipelineProgress,
      bloggerCount: keyword ? (state.bloggersByKeyword[keyword]?.length ?? 0) : 0,
      known: keyword ? keyword in state.bloggersByKeyword : false,
      runForKeyword: state.runForKeyword,
      loadBloggers: state.loadBloggers,
    })),
  );

  // Bloggers found in an earlier session for this keyword may not be in the store yet.
  useEffect(() => {
    if (keyword && !known && !isRunning) void loadBloggers(keyword);
  }, [keyword, known, isRunning, loadBloggers]);

  if (!keyword) return null;
  const forThisKeyword = progress?.keyword === keyword;

  const step = isRunning && forThisKeyword ? runningStep(progress) : null;
  if (step) {
    return (
      <div
        data-testid="blogger-pipeline-banner"
        data-state="running"
        className={cn("flex items-center gap-3 rounded-lg border px-4 py-2.5 text-sm", calloutClasses("info"), className)}
      >
        <Loader2 className="size-4 shrink-0 animate-spin" />
        <span className="font-medium">{step.label}</span>
        <span className="opacity-80">{step.detail}</span>
      </div>
    );
  }

  if (!isRunning && forThisKeyword && progress.phase === "failed") {
    return (
      <div
        data-testid="blogger-pipeline-banner"
        data-state="failed"
        className={cn("flex items-center gap-3 rounded-lg border px-4 py-2.5 text-sm", calloutClasses("danger"), className)}
      >
        <AlertCircle className="size-4 shrink-0" />
        <span className="font-medium">博主采集失败</span>
        <span className="min-w-0 flex-1 truncate">{progress.error}</span>
        <Button size="sm" variant="outline" onClick={() => void runForKeyword(keyword)}>
          重试
        </Button>
      </div>
    );
  }

  if (bloggerCount > 0) {
    return (
      <div
        data-testid="blogger-pipeline-banner"
        data-state="done"
        className={cn("flex items-center gap-3 rounded-lg border px-4 py-2.5 text-sm", calloutClasses("success"), className)}
      >
        <CheckCircle2 className="size-4 shrink-0" />
        <span className="min-w-0 flex-1 font-medium">已采集 {bloggerCount} 位博主</span>
        <Button size="sm" variant="outline" onClick={() => navigate(BLOGGER_LIBRARY_PATH)}>
          <Users />
          打开博主研究
        </Button>
      </div>
    );
  }
  return null;
}

function runningStep(progress: BloggerPipelineProgress): Step | null {
  switch (progress.phase) {
    case "searching":
      return { label: "搜索博主笔记", detail: progress.noteCount !== undefined ? `已命中 ${progress.noteCount} 篇` : "搜索中..." };
    case "aggregating":
      return { label: "聚合博主", detail: progress.bloggerCount !== undefined ? `共 ${progress.bloggerCount} 位` : "聚合中..." };
    case "enriching":
      return {
        label: `采集博主 · ${progress.currentBloggerLabel ?? ""}`,
        detail: `${progress.currentBlogger ?? 0}/${progress.bloggerCount ?? 0}`,
      };
    case "done":
    case "failed":
      return null;
  }
}
