// A blogger tag as a chip: the tag's colour as text on a faint background of that colour.
import { UserRound } from "lucide-react";

import type { BloggerTag } from "../../../lib/xiaohongshu-api";
import { cn } from "../../../ui/cn";
import { safeTagColor, tagChipBackground } from "../tag-color";
import { MY_ACCOUNT_TAG } from "./library-rows";

export function TagChip({ tag, className }: { tag: BloggerTag; className?: string }) {
  return (
    <span
      className={cn("inline-flex max-w-full items-center gap-1 truncate rounded px-1.5 py-0.5 text-[11px] font-medium leading-4", className)}
      style={{ backgroundColor: tagChipBackground(tag.color), color: safeTagColor(tag.color) }}
    >
      {tag.name === MY_ACCOUNT_TAG && <UserRound className="size-3 shrink-0" aria-hidden />}
      <span className="truncate">{tag.name}</span>
    </span>
  );
}
