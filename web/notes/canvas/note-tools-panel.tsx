// The shelf beside the canvas editor, "这篇笔记": the draft's topic and pre-flight list, its AI
// memos, its material and its benchmarks. The drawers stay mounted once shown (their loads and
// polling are not redone on every tab switch) and are memoised, so typing in the editor, which
// redraws this shelf with new counts, does not redraw them.
import { memo, useCallback, useEffect, useMemo, useRef, useState } from "react";

import type { DraftMetadata } from "../../lib/xiaohongshu-api";
import { cn } from "../../ui/cn";
import { DraftBenchmarksPanel } from "../benchmarks/draft-benchmarks-panel";
import { ContextDrawer } from "../context-drawer/context-drawer";
import type { DrawerCounts } from "../context-drawer/use-drawer-context";
import { isUnsavedId } from "../drafts-panel/draft-actions";
import { NotebookSection } from "../notebook-atoms/notebook-section";
import { StatValue } from "../notebook-atoms/stat-value";
import { useSteadyList } from "./use-steady-list";

/** The topic the draft was made from, as its metadata keeps it. */
export type NoteTopic = NonNullable<DraftMetadata["topic"]>;

export interface NoteToolsPanelProps {
  draftId: string;
  draftImages: string[];
  topic: NoteTopic | null;
  keywords: string[];
  rationale: string;
  imageCount: number;
  charCount: number;
  tagCount: number;
  charCheckOk: boolean;
  tagCheckOk: boolean;
  onAppendDraftImage?: (address: string) => void | Promise<void>;
}

export type NoteToolsTab = "topic" | "notes" | "material" | "benchmarks";

/** A body with text opens on the memos; an empty one on the topic. */
export const firstTab = (charCount: number): NoteToolsTab => (charCount > 0 ? "notes" : "topic");

export interface PreflightItem {
  label: string;
  figure: string;
  ok: boolean;
}

export function preflightItems(props: Pick<NoteToolsPanelProps, "charCount" | "tagCount" | "imageCount" | "charCheckOk" | "tagCheckOk">): PreflightItem[] {
  return [
    { label: "字数 800-1200", figure: String(props.charCount), ok: props.charCheckOk },
    { label: "话题 4-6", figure: String(props.tagCount), ok: props.tagCheckOk },
    { label: "配图不少于 1 张", figure: String(props.imageCount), ok: props.imageCount >= 1 },
    // No checker is wired up yet, so it is never passed.
    { label: "违禁词检测", figure: "待接入", ok: false },
  ];
}

const KEYWORDS_SHOWN = 8;

const MemoContextDrawer = memo(ContextDrawer);
const MemoBenchmarksPanel = memo(DraftBenchmarksPanel);

function TopicTab({ topic, keywords, rationale, ...figures }: NoteToolsPanelProps) {
  const reason = topic?.reason?.trim() ?? "";
  const shownKeywords = keywords.filter((keyword) => keyword.trim() !== "").slice(0, KEYWORDS_SHOWN);
  return (
    <div className="flex flex-col gap-4 px-3 py-3">
      <NotebookSection title="审稿单" variant="bordered" aria-label="审稿单">
        <ul className="flex flex-col gap-1.5">
          {preflightItems(figures).map((item) => (
            <li key={item.label} data-testid="preflight-item" data-ok={item.ok} className="flex items-center justify-between gap-2 text-xs">
              <span className={cn("flex items-center gap-1.5", item.ok ? "text-foreground" : "text-muted-foreground")}>
                <span aria-hidden className={cn("size-1.5 rounded-full", item.ok ? "bg-success" : "bg-warning")} />
                {item.label}
              </span>
              <StatValue inline mono label="" value={item.figure} tone={item.ok ? "success" : "warning"} />
            </li>
          ))}
        </ul>
      </NotebookSection>
      <NotebookSection title="当前选题" aria-label="当前选题">
        {reason ? (
          <div className="flex flex-col gap-1 text-xs">
            <p className="text-sm leading-snug">{reason}</p>
            {topic?.source && <p className="truncate text-muted-foreground">来源 · {topic.source}</p>}
          </div>
        ) : (
          <p className="text-xs text-muted-foreground">当前草稿未挂选题</p>
        )}
      </NotebookSection>
      <NotebookSection title="策略结构" aria-label="策略结构">
        <p className={cn("whitespace-pre-wrap text-xs leading-relaxed", !rationale.trim() && "text-muted-foreground")}>
          {rationale.trim() || "暂无结构策略"}
        </p>
      </NotebookSection>
      <NotebookSection title="关键词" aria-label="关键词">
        {shownKeywords.length > 0 ? (
          <ul className="flex flex-wrap gap-1">
            {shownKeywords.map((keyword) => (
              <li key={keyword} className="rounded-full bg-muted px-2 py-0.5 text-xs">
                {keyword}
              </li>
            ))}
          </ul>
        ) : (
          <p className="text-xs text-muted-foreground">暂无关键词</p>
        )}
      </NotebookSection>
    </div>
  );
}

function TabButton({ active, label, count, onClick }: { active: boolean; label: string; count?: number | null; onClick: () => void }) {
  return (
    <button
      type="button"
      role="tab"
      aria-selected={active}
      onClick={onClick}
      className={cn(
        "flex flex-1 cursor-pointer items-center justify-center gap-1 border-b-2 px-1 py-2 text-xs font-medium whitespace-nowrap transition-colors",
        active ? "border-primary text-foreground" : "border-transparent text-muted-foreground hover:text-foreground",
      )}
    >
      {label}
      {count !== undefined && count !== null && <span className="rounded-full bg-muted px-1.5 text-[10px] tabular-nums">{count}</span>}
    </button>
  );
}

export function NoteToolsPanel(props: NoteToolsPanelProps) {
  const { draftId, charCount, onAppendDraftImage } = props;
  const [tab, setTab] = useState<NoteToolsTab>(() => firstTab(charCount));
  const [shown, setShown] = useState<ReadonlySet<NoteToolsTab>>(() => new Set([firstTab(charCount)]));
  const [counts, setCounts] = useState<DrawerCounts | null>(null);

  // Another draft starts over on its own first tab; the body's length at that moment decides it.
  // An unsaved draft that the service has just stored is the same draft and keeps its tab.
  const charCountNow = useRef(charCount);
  charCountNow.current = charCount;
  const seenDraft = useRef(draftId);
  useEffect(() => {
    if (seenDraft.current === draftId) return;
    const stored = isUnsavedId(seenDraft.current);
    seenDraft.current = draftId;
    if (stored) return;
    const first = firstTab(charCountNow.current);
    setTab(first);
    setShown(new Set([first]));
    setCounts(null);
  }, [draftId]);

  const open = (next: NoteToolsTab) => {
    setTab(next);
    setShown((current) => (current.has(next) ? current : new Set([...current, next])));
  };

  const draftImages = useSteadyList(props.draftImages);
  const append = useRef(onAppendDraftImage);
  append.current = onAppendDraftImage;
  const canAppend = Boolean(onAppendDraftImage);
  const steadyAppend = useMemo(() => (canAppend ? (address: string) => append.current?.(address) : undefined), [canAppend]);
  const onCountsChange = useCallback((next: DrawerCounts) => setCounts(next), []);

  // The memo drawer is always there: its load gives both counts for the tab labels.
  const mounted = (which: NoteToolsTab) => which === "notes" || shown.has(which);

  return (
    <aside aria-label="这篇笔记" data-testid="note-tools-panel" className="flex h-full min-h-0 flex-col bg-card">
      <header className="shrink-0 px-3 pt-3 text-sm font-semibold">这篇笔记</header>
      <div role="tablist" aria-label="这篇笔记" className="flex shrink-0 border-b px-1">
        <TabButton active={tab === "topic"} label="选题" onClick={() => open("topic")} />
        <TabButton active={tab === "notes"} label="AI 笔记" count={counts?.notes} onClick={() => open("notes")} />
        <TabButton active={tab === "material"} label="素材" count={counts?.refs} onClick={() => open("material")} />
        <TabButton active={tab === "benchmarks"} label="对标" onClick={() => open("benchmarks")} />
      </div>
      <div className="relative min-h-0 flex-1">
        {tab === "topic" && (
          <div role="tabpanel" aria-label="选题" className="absolute inset-0 overflow-y-auto">
            <TopicTab {...props} />
          </div>
        )}
        {mounted("notes") && (
          <div role="tabpanel" aria-label="AI 笔记" hidden={tab !== "notes"} className="absolute inset-0">
            <MemoContextDrawer draftId={draftId} draftImages={draftImages} mode="notes" onCountsChange={onCountsChange} onAppendDraftImage={steadyAppend} />
          </div>
        )}
        {mounted("material") && (
          <div role="tabpanel" aria-label="素材" hidden={tab !== "material"} className="absolute inset-0">
            <MemoContextDrawer draftId={draftId} draftImages={draftImages} mode="references" onCountsChange={onCountsChange} onAppendDraftImage={steadyAppend} />
          </div>
        )}
        {mounted("benchmarks") && (
          <div role="tabpanel" aria-label="对标" hidden={tab !== "benchmarks"} className="absolute inset-0">
            <MemoBenchmarksPanel draftId={draftId} />
          </div>
        )}
      </div>
    </aside>
  );
}
