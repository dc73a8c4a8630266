// What the canvas benchmark's draft holds and what the data service answers about it: a body of
// 1,000 characters, 18 pictures, and 200 memos and 200 references in the shelf's drawer. The same
// texts every run (a seeded generator).
import { SENTENCES } from "../../support/draft-texts.mjs";
import { generator } from "../../support/seeded";

export const DRAFT_ID = 4242;
const MEMO_TYPES = ["preference", "decision", "attempt", "observation", "todo", "context"] as const;
const REF_KINDS = ["blogger", "note", "selection-topic", "track-report", "image-task", "media-image"] as const;

/** A picture of one colour and a number, as a data address (no request). */
function picture(index: number): string {
  const hue = (index * 47) % 360;
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="300" height="400"><rect width="300" height="400" fill="hsl(${hue},60%,70%)"/><text x="150" y="210" font-size="64" text-anchor="middle" fill="#fff">${index + 1}</text></svg>`;
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
}

export function draftRow(seed = 5) {
  const r = generator(seed);
  let content = "";
  while (content.length < 1000) content += r.pick(SENTENCES) + (r.int(0, 4) === 0 ? "\n\n" : "");
  return {
    id: DRAFT_ID,
    title: "通勤穿搭｜一周不重样",
    content: content.slice(0, 1000),
    images: Array.from({ length: 18 }, (_, i) => picture(i)),
    tags: ["穿搭", "通勤", "早八", "平价"],
    status: "draft",
    metadata: { topic: { reason: "通勤穿搭 — 一周不重样", source: "selection-topic:3" }, keywords: ["通勤穿搭", "早八"], rationale: "钩子: 一周七套; 转化: 单品清单" },
    created_at: "2026-12-01T09:00:00.000Z",
    updated_at: "2026-12-01T09:00:00.000Z",
  };
}

export function memoRows(count: number, seed = 7) {
  const r = generator(seed);
  return Array.from({ length: count }, (_, i) => ({
    id: i + 1,
    draft_id: DRAFT_ID,
    type: MEMO_TYPES[i % MEMO_TYPES.length],
    key: i % 3 === 0 ? `key-${i}` : undefined,
    title: `备忘 ${i + 1}`,
    body: Array.from({ length: r.int(1, 3) }, () => r.pick(SENTENCES)).join("\n"),
    status: "open",
    author: i % 2 ? "ai" : "user",
    created_at: "2026-12-01T09:00:00.000Z",
    updated_at: "2026-12-01T09:00:00.000Z",
  }));
}

export function referenceRows(count: number, seed = 9) {
  const r = generator(seed);
  return Array.from({ length: count }, (_, i) => ({
    id: i + 1,
    draft_id: DRAFT_ID,
    ref_kind: REF_KINDS[i % REF_KINDS.length],
    ref_id: `ref-${i}`,
    label: `引用 ${i + 1}`,
    rationale: r.pick(SENTENCES),
    added_by: "manual",
    role: null,
    draft_image_index: i % 9 === 0 ? i % 18 : null,
    created_at: "2026-12-01T09:00:00.000Z",
  }));
}
