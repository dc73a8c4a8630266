// The notes of the blogger being collected, as they arrive: placeholders first, then the notes.
import { Bookmark, Heart, Loader2 } from "lucide-react";
import { useState } from "react";

import { compactCount } from "../../../lib/compact-count";
import { proxiedImageUrl } from "../../../lib/image-utils";
import type { CollectStrip, StripSlot } from "./collect-strip";

function Cover({ url, index }: { url: string | undefined; index: number }) {
  const [broken, setBroken] = useState(false);
  const address = proxiedImageUrl(url);
  if (!address || broken) return <span>#{index}</span>;
  return <img src={address} alt="" onError={() => setBroken(true)} className="size-full object-cover" />;
}

// A collected note without a title is no longer loading, so it says so rather than "(加载中)".
const slotTitle = (slot: StripSlot) => (slot.kind === "note" ? slot.note.title || "(无标题)" : slot.kind === "skipped" ? "(跳过)" : "(加载中)");

function SlotCard({ slot }: { slot: StripSlot }) {
  const note = slot.kind === "note" ? slot.note : null;
  return (
    <li aria-label={`#${slot.index}`} data-kind={slot.kind} className="flex w-[120px] shrink-0 flex-col overflow-hidden rounded-lg border bg-card">
      <div className="relative flex aspect-[3/4] items-center justify-center bg-muted text-xs text-muted-foreground">
        {note ? <Cover url={note.cover_url} index={slot.index} /> : <span>#{slot.index}</span>}
        {slot.kind === "skipped" && <span className="absolute inset-x-0 bottom-1 text-center">跳过</span>}
        {slot.kind === "loading" && (
          <span className="absolute inset-x-0 bottom-1 flex items-center justify-center gap-1">
            <Loader2 className="size-3 animate-spin" aria-hidden />
            采集中
          </span>
        )}
      </div>
      <div className="flex flex-col gap-0.5 p-1.5">
        <span className="truncate text-[11px] leading-4">{slotTitle(slot)}</span>
        {note && (
          <span className="flex items-center gap-2 text-[10px] text-muted-foreground">
            <span className="flex items-center gap-0.5">
              <Heart className="size-2.5" aria-hidden />
              {compactCount(Number(note.likes) || 0)}
            </span>
            <span className="flex items-center gap-0.5">
              <Bookmark className="size-2.5" aria-hidden />
              {compactCount(Number(note.collects) || 0)}
            </span>
          </span>
        )}
      </div>
    </li>
  );
}

export function CollectStripView({ strip }: { strip: CollectStrip }) {
  if (!strip.status && strip.slots.length === 0) return null;
  return (
    <section aria-label="采集进度" className="flex flex-col gap-2 rounded-xl border bg-card/60 p-3">
      {strip.status && <p className="text-xs text-muted-foreground">{strip.status}</p>}
      {strip.slots.length > 0 && (
        <ul className="flex gap-2 overflow-x-auto pb-1" aria-label="采集中的笔记">
          {strip.slots.map((slot) => (
            <SlotCard key={slot.index} slot={slot} />
          ))}
        </ul>
      )}
    </section>
  );
}
