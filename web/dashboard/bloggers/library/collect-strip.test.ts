import { describe, expect, it } from "vitest";

import type { CollectedNoteSummary, CollectProgressEvent } from "../../../lib/xiaohongshu-api";
import { applyCollectEvent, type CollectStrip, EMPTY_STRIP, preparingStrip } from "./collect-strip";

const ME = "5f00000000000000000000a1";
const KEY = `profile:${ME}`;
const note = (title: string): CollectedNoteSummary => ({ note_id: `n-${title}`, title, cover_url: "", likes: 1, collects: 2, comments: 3, content_type: "normal", author_name: "" });

const run = (events: CollectProgressEvent[], from: CollectStrip = preparingStrip(3)) => events.reduce((strip, event) => applyCollectEvent(strip, event, ME), from);
const kinds = (strip: CollectStrip) => strip.slots.map((slot) => `${slot.index}:${slot.kind}`);

describe("applyCollectEvent", () => {
  it.each<[string, CollectProgressEvent[], string[], string]>([
    ["before any event", [], [], "准备采集 3 篇..."],
    ["another batch's events leave the strip alone", [
      { type: "batch_start", keyword: "profile:OTHER", noteTotal: 5 },
      { type: "note_collected", keyword: "穿搭", noteIndex: 1, note: note("别人的") },
      { type: "batch_start", noteTotal: 2 },
    ], [], "准备采集 3 篇..."],
    ["the start fills placeholders", [{ type: "batch_start", keyword: KEY, noteTotal: 3 }], ["1:waiting", "2:waiting", "3:waiting"], "开始采集 3 篇笔记..."],
    ["a note being collected", [{ type: "batch_start", keyword: KEY, noteTotal: 3 }, { type: "note_collecting", keyword: KEY, noteIndex: 2, noteTotal: 3 }], ["1:waiting", "2:loading", "3:waiting"], "采集中 2/3 ..."],
    ["an unknown total", [{ type: "note_collecting", keyword: KEY, noteIndex: 1 }], ["1:loading"], "采集中 1/? ..."],
    ["a collected note with a long title", [
      { type: "batch_start", keyword: KEY, noteTotal: 2 },
      { type: "note_collected", keyword: KEY, noteIndex: 1, noteTotal: 2, note: note("一二三四五六七八九十一二三四五六七八九十超出") },
    ], ["1:note", "2:waiting"], "已采集 1/2: 一二三四五六七八九十一二三四五六七八九十"],
    ["a collected note without a title", [{ type: "note_collected", keyword: KEY, noteIndex: 1, noteTotal: 1, note: note("") }], ["1:note"], "已采集 1/1: ..."],
    ["a skipped note", [{ type: "batch_start", keyword: KEY, noteTotal: 2 }, { type: "note_skipped", keyword: KEY, noteIndex: 2 }], ["1:waiting", "2:skipped"], "开始采集 2 篇笔记..."],
    ["an index past the end grows the strip", [{ type: "batch_start", keyword: KEY, noteTotal: 1 }, { type: "note_collecting", keyword: KEY, noteIndex: 3 }], ["1:waiting", "2:waiting", "3:loading"], "采集中 3/? ..."],
    ["an index that is no place is ignored", [{ type: "batch_start", keyword: KEY, noteTotal: 1 }, { type: "note_collecting", keyword: KEY, noteIndex: 0 }, { type: "note_skipped", keyword: KEY, noteIndex: 1.5 }], ["1:waiting"], "开始采集 1 篇笔记..."],
    ["done", [{ type: "batch_start", keyword: KEY, noteTotal: 1 }, { type: "batch_done", keyword: KEY, totalCollected: 1 }], ["1:waiting"], "采集完成 · 1 篇"],
    ["done without a count", [{ type: "batch_done", keyword: KEY }], [], "采集完成 · 0 篇"],
  ])("%s", (_name, events, expectedSlots, expectedStatus) => {
    const strip = run(events);
    expect(kinds(strip)).toEqual(expectedSlots);
    expect(strip.status).toBe(expectedStatus);
  });

  it("keeps the very same strip for events of another batch", () => {
    expect(applyCollectEvent(EMPTY_STRIP, { type: "batch_start", keyword: "profile:OTHER", noteTotal: 3 }, ME)).toBe(EMPTY_STRIP);
  });
});
