// What the selected notes share, and what can be done with them at once.
import { cva } from "class-variance-authority";
import { FilePlus2, Sparkles, Trash2 } from "lucide-react";

import { Button } from "../../ui/button";
import type { SharedTag } from "./library-rows";

const tagLook = cva("rounded-full bg-primary/10 px-2 text-primary", {
  variants: { size: { sm: "text-[11px] leading-5", md: "text-xs font-medium leading-5", lg: "text-sm font-semibold leading-6" } },
});

export interface SelectionBarProps {
  count: number;
  tags: readonly SharedTag[];
  agentsReady: boolean;
  deleting: boolean;
  onClear: () => void;
  onDelete: () => void;
  onSink: () => void;
  onAnalyse: () => void;
}

export function SelectionBar({ count, tags, agentsReady, deleting, onClear, onDelete, onSink, onAnalyse }: SelectionBarProps) {
  return (
    <section aria-label="已选笔记" className="flex shrink-0 flex-col gap-2 border-b bg-primary/[0.04] px-6 py-3">
      <div className="flex flex-wrap items-center gap-2">
        <span className="text-xs font-semibold tracking-wide text-primary">§ 已选</span>
        <span className="text-sm font-medium tabular-nums">{count}</span>
        <button type="button" onClick={onClear} className="cursor-pointer text-xs text-muted-foreground hover:text-foreground hover:underline">
          清空
        </button>
        <div className="ml-auto flex flex-wrap items-center gap-2">
          <Button variant="outline" size="sm" onClick={onDelete} disabled={deleting} className="text-danger hover:text-danger">
            <Trash2 aria-hidden />
            批量删除 ({count})
          </Button>
          <Button variant="outline" size="sm" onClick={onSink} title="把选中的笔记一次沉淀为参考素材, 加到一份草稿">
            <FilePlus2 aria-hidden />
            批量沉淀到草稿
          </Button>
          <Button size="sm" onClick={onAnalyse} disabled={!agentsReady} title={agentsReady ? "沉淀到草稿并让 AI 分析共性" : "智能体加载中"}>
            <Sparkles aria-hidden />
            对标分析
          </Button>
        </div>
      </div>
      <div className="flex flex-wrap items-center gap-1.5">
        <span className="text-xs text-muted-foreground">共性标签聚合</span>
        {tags.length === 0 ? (
          <span className="text-xs text-muted-foreground">选中笔记无标签</span>
        ) : (
          <ul aria-label="共性标签" className="flex flex-wrap items-center gap-1.5">
            {tags.map((tag) => (
              <li key={tag.tag} data-count={tag.count} style={{ opacity: tag.opacity }} className={tagLook({ size: tag.size })}>
                #{tag.tag} <span className="tabular-nums opacity-70">{tag.count}</span>
              </li>
            ))}
          </ul>
        )}
      </div>
    </section>
  );
}
