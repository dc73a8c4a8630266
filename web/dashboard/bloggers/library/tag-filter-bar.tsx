// The tags to filter by: a chosen tag shows in its colour; a row must carry every chosen tag.
import type { BloggerTag } from "../../../lib/xiaohongshu-api";
import { cn } from "../../../ui/cn";
import { safeTagColor, tagChipBackground } from "../tag-color";

export interface TagFilterBarProps {
  tags: readonly BloggerTag[];
  chosen: ReadonlySet<string>;
  onToggle(tagId: string): void;
  onClear(): void;
}

export function TagFilterBar({ tags, chosen, onToggle, onClear }: TagFilterBarProps) {
  if (tags.length === 0) return null;
  return (
    <div role="group" aria-label="按标签筛选" className="flex flex-wrap items-center gap-1.5">
      <span className="text-xs text-muted-foreground">标签</span>
      {tags.map((tag) => {
        const on = chosen.has(String(tag.id));
        return (
          <button
            key={String(tag.id)}
            type="button"
            aria-pressed={on}
            onClick={() => onToggle(String(tag.id))}
            style={on ? { backgroundColor: tagChipBackground(tag.color), color: safeTagColor(tag.color), borderColor: safeTagColor(tag.color) } : undefined}
            className={cn("cursor-pointer rounded-full border px-2.5 py-0.5 text-xs transition-colors", !on && "text-muted-foreground hover:bg-accent")}
          >
            {tag.name}
          </button>
        );
      })}
      {chosen.size > 0 && (
        <button type="button" onClick={onClear} className="cursor-pointer px-1 text-xs text-primary hover:underline">
          清除筛选
        </button>
      )}
    </div>
  );
}
