// The drafts already published: cover, title and when each was last changed. A long list keeps
// only the rows near its view in the page, as the pending one does.
import { ImageOff } from "lucide-react";

import { type Draft, getDraftImageUrl } from "../../lib/xiaohongshu-api";
import { PLAIN_LIST_LIMIT } from "./pending-list";
import { draftKey } from "./use-pending-drafts";
import { VirtualRows } from "./virtual-rows";

const ROW_HEIGHT = 64;
const LABEL = "已发布草稿";
const UPDATED_FORMAT: Intl.DateTimeFormatOptions = { month: "long", day: "numeric", hour: "2-digit", minute: "2-digit", hour12: false };

export function updatedText(time: string): string {
  const date = new Date(time);
  return Number.isNaN(date.getTime()) ? "" : date.toLocaleString("zh-CN", UPDATED_FORMAT);
}

function PublishedRow({ draft }: { draft: Draft }) {
  const cover = getDraftImageUrl(draft.images.find((image) => image !== ""));
  const title = draft.title?.trim() ?? "";
  return (
    <div style={{ height: ROW_HEIGHT }} className="flex items-center gap-3 border-b bg-card px-4">
      <div className="flex size-11 shrink-0 items-center justify-center overflow-hidden rounded-md bg-muted">
        {cover ? <img src={cover} alt="" decoding="async" className="size-full object-cover" /> : <ImageOff className="size-4 text-muted-foreground" aria-hidden />}
      </div>
      <p className="min-w-0 flex-1 truncate text-sm font-medium">{title || "无标题"}</p>
      <time dateTime={draft.updatedAt} className="shrink-0 text-xs text-muted-foreground">
        {updatedText(draft.updatedAt)}
      </time>
    </div>
  );
}

const renderRow = (draft: Draft) => <PublishedRow draft={draft} />;

export function PublishedList({ drafts }: { drafts: readonly Draft[] }) {
  if (drafts.length > PLAIN_LIST_LIMIT) {
    return <VirtualRows items={drafts} rowHeight={ROW_HEIGHT} label={LABEL} keyOf={draftKey} renderRow={renderRow} testId="published-scroll" />;
  }
  return (
    <ul aria-label={LABEL} className="overflow-hidden rounded-xl border [&>li:last-child>div]:border-b-0">
      {drafts.map((draft) => (
        <li key={draftKey(draft)}>
          <PublishedRow draft={draft} />
        </li>
      ))}
    </ul>
  );
}
