// A draft shown as a notebook: what it grew from (research), the draft itself and, once published,
// how it did. Groups can be hidden; the draft group is the note editor.
import { BarChart3, BookOpen, NotebookPen } from "lucide-react";

import { cn } from "../../ui/cn";
import type { Notebook, NotebookBlock } from "../notebook";
import { BlockFrame } from "../notebook-atoms/block-frame";
import { LevelBadge } from "../notebook-atoms/level-badge";
import { NotebookSection } from "../notebook-atoms/notebook-section";
import { StatValue } from "../notebook-atoms/stat-value";
import { NoteEditor, type NoteEditorProps } from "./note-editor";
import { useSteadyList } from "./use-steady-list";

export type NotebookGroup = "research" | "draft" | "result";

export function blockGroup(block: NotebookBlock): NotebookGroup {
  if (block.kind.startsWith("source-")) return "research";
  if (block.kind === "result-stats") return "result";
  return "draft";
}

export interface NotebookViewCallbacks extends Pick<NoteEditorProps, "onTitleChange" | "onBodyChange" | "onTagsChange" | "onUploadImage" | "onRemoveImage" | "onEditImage" | "onReorderImages"> {
  onJumpToTopic?: (source: string) => void;
  onJumpToKeywordAnalysis?: (terms: string[]) => void;
  onJumpToBlogger?: (userId: string) => void;
  onJumpToReport?: (sourceId?: string) => void;
}

export interface NotebookViewProps extends NotebookViewCallbacks {
  notebook: Notebook;
  readOnly?: boolean;
  showHeader?: boolean;
  compact?: boolean;
  hideGroups?: readonly NotebookGroup[];
}

const NO_TAGS: string[] = [];

export function NotebookView({ notebook, readOnly = false, showHeader = true, compact = false, hideGroups = [], ...callbacks }: NotebookViewProps) {
  const shown = (group: NotebookGroup) => !hideGroups.includes(group);
  const blocks = notebook.blocks;
  const research = blocks.filter((block) => blockGroup(block) === "research");
  const results = blocks.filter((block) => block.kind === "result-stats");

  let title = "";
  let body = "";
  let tags = NO_TAGS;
  const urls: string[] = [];
  for (const block of blocks) {
    if (block.kind === "draft-title") title = block.data.value;
    else if (block.kind === "draft-body") body = block.data.value;
    else if (block.kind === "draft-tags") tags = block.data.tags;
    else if (block.kind === "media-image") urls.push(block.data.url);
  }
  const images = useSteadyList(urls);
  const stableTags = useSteadyList(tags);

  return (
    <div className={cn("flex flex-col", compact ? "gap-3" : "gap-5")}>
      {showHeader && (
        <header className="flex items-center gap-2">
          <h2 className="min-w-0 flex-1 truncate text-lg font-semibold">{notebook.title || "无标题"}</h2>
          <span className="rounded-full bg-muted px-2 py-0.5 text-xs text-muted-foreground">{notebook.status === "published" ? "已发布" : "草稿"}</span>
        </header>
      )}
      {shown("research") && research.length > 0 && (
        <NotebookSection title="调研" en="Research" icon={<BookOpen />}>
          {research.map((block) => (
            <ResearchBlock key={block.id} block={block} callbacks={callbacks} />
          ))}
        </NotebookSection>
      )}
      {shown("draft") && (
        <NotebookSection title="草稿" en="Draft" icon={<NotebookPen />}>
          <NoteEditor title={title} body={body} tags={stableTags} images={images} readOnly={readOnly} {...callbacks} />
        </NotebookSection>
      )}
      {shown("result") && results.length > 0 && (
        <NotebookSection title="结果" en="Result" icon={<BarChart3 />}>
          {results.map((block) =>
            block.kind === "result-stats" ? (
              <div key={block.id} className="flex flex-wrap gap-2">
                <StatValue label="点赞" value={block.data.likes} mono />
                <StatValue label="收藏" value={block.data.favorites} mono />
                <StatValue label="评论" value={block.data.comments} mono />
                <StatValue label="对比基线" value={`${block.data.roiVsBaseline}×`} tone={block.data.roiVsBaseline >= 1 ? "success" : "warning"} mono />
              </div>
            ) : null,
          )}
        </NotebookSection>
      )}
    </div>
  );
}

function ResearchBlock({ block, callbacks }: { block: NotebookBlock; callbacks: NotebookViewCallbacks }) {
  const frame = { source: block.source, capturedAt: block.capturedAt, rationale: block.rationale, defaultCollapsed: block.collapsed };
  switch (block.kind) {
    case "source-topic":
      return (
        <BlockFrame title={block.data.topicTitle} {...frame} onJump={callbacks.onJumpToTopic && (() => callbacks.onJumpToTopic!(block.source.sourceId ?? ""))}>
          {block.data.reason !== block.data.topicTitle && <p className="text-sm">{block.data.reason}</p>}
          {block.data.evidence?.priority && <LevelBadge level={block.data.evidence.priority} />}
        </BlockFrame>
      );
    case "source-keywords":
      return (
        <BlockFrame title="关键词" {...frame} onJump={callbacks.onJumpToKeywordAnalysis && (() => callbacks.onJumpToKeywordAnalysis!(block.data.terms))}>
          <div className="flex flex-wrap gap-1">
            {block.data.terms.map((term) => (
              <span key={term} className="rounded-full bg-secondary px-2 py-0.5 text-xs">
                {term}
              </span>
            ))}
          </div>
        </BlockFrame>
      );
    case "source-bloggers":
      return (
        <BlockFrame title="对标博主" {...frame}>
          <div className="flex flex-wrap gap-1">
            {block.data.bloggers.map((blogger) => (
              <button
                key={blogger.userId}
                type="button"
                disabled={!callbacks.onJumpToBlogger}
                onClick={() => callbacks.onJumpToBlogger?.(blogger.userId)}
                className="cursor-pointer rounded-full bg-secondary px-2 py-0.5 text-xs disabled:cursor-default"
              >
                {blogger.nickname}
              </button>
            ))}
          </div>
        </BlockFrame>
      );
    case "source-reference-notes":
      return (
        <BlockFrame title="参考笔记" {...frame}>
          <ul className="flex flex-col gap-1 text-xs">
            {block.data.notes.map((note) => (
              <li key={note.noteId} className="truncate">
                {note.title || note.noteId}
                {note.authorName && <span className="text-muted-foreground"> · @{note.authorName}</span>}
              </li>
            ))}
          </ul>
        </BlockFrame>
      );
    case "source-report":
      return (
        <BlockFrame title={block.data.reportTitle || "赛道报告"} {...frame} onJump={callbacks.onJumpToReport && (() => callbacks.onJumpToReport!(block.source.sourceId))}>
          {block.data.recommendation?.primaryTrack && <p className="text-sm">{block.data.recommendation.primaryTrack}</p>}
        </BlockFrame>
      );
    default:
      return null;
  }
}
