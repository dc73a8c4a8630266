// The live strip while one blogger's notes are collected: the progress events of that blogger's
// batch fill placeholders in order; events of any other batch leave it as it is.
import type { CollectedNoteSummary, CollectProgressEvent } from "../../../lib/xiaohongshu-api";
import { firstCharacters } from "../../../notes";

export type StripSlot =
  | { kind: "waiting"; index: number }
  | { kind: "loading"; index: number }
  | { kind: "skipped"; index: number }
  | { kind: "note"; index: number; note: CollectedNoteSummary };

export interface CollectStrip {
  slots: StripSlot[];
  status: string;
}

export const EMPTY_STRIP: CollectStrip = { slots: [], status: "" };

export const preparingStrip = (noteCount: number): CollectStrip => ({ slots: [], status: `准备采集 ${noteCount} 篇...` });

export const profileBatchKeyword = (userId: string) => `profile:${userId}`;

const totalText = (event: CollectProgressEvent) => (event.noteTotal && event.noteTotal > 0 ? String(event.noteTotal) : "?");

// A slot at a 1-based index; the strip grows when an event names a place past its end.
function withSlot(slots: readonly StripSlot[], slot: StripSlot): StripSlot[] {
  const next = [...slots];
  for (let index = next.length + 1; index < slot.index; index++) next.push({ kind: "waiting", index });
  next[slot.index - 1] = slot;
  return next;
}

const validIndex = (index: unknown): index is number => typeof index === "number" && Number.isInteger(index) && index >= 1 && index <= 1000;

/** The strip after one progress event; the same strip for events of another batch. */
export function applyCollectEvent(strip: CollectStrip, event: CollectProgressEvent, userId: string): CollectStrip {
  if (event.keyword !== profileBatchKeyword(userId)) return strip;
  switch (event.type) {
    case "batch_start": {
      const total = validIndex(event.noteTotal) ? event.noteTotal : 0;
      return { slots: Array.from({ length: total }, (_, at) => ({ kind: "waiting", index: at + 1 })), status: `开始采集 ${total} 篇笔记...` };
    }
    case "note_collecting": {
      if (!validIndex(event.noteIndex)) return strip;
      return { slots: withSlot(strip.slots, { kind: "loading", index: event.noteIndex }), status: `采集中 ${event.noteIndex}/${totalText(event)} ...` };
    }
    case "note_collected": {
      if (!validIndex(event.noteIndex) || !event.note) return strip;
      const title = typeof event.note.title === "string" && event.note.title !== "" ? firstCharacters(event.note.title, 20) : "...";
      return {
        slots: withSlot(strip.slots, { kind: "note", index: event.noteIndex, note: event.note }),
        status: `已采集 ${event.noteIndex}/${totalText(event)}: ${title}`,
      };
    }
    case "note_skipped": {
      if (!validIndex(event.noteIndex)) return strip;
      return { ...strip, slots: withSlot(strip.slots, { kind: "skipped", index: event.noteIndex }) };
    }
    case "batch_done":
      return { ...strip, status: `采集完成 · ${event.totalCollected ?? 0} 篇` };
    default:
      return strip;
  }
}
