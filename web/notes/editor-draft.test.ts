// Service drafts and revisions into the form the editors hold.
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Draft, DraftRevision } from "../lib/xiaohongshu-api";
import { toEditorDraft, toEditorRevision } from "./editor-draft";

const NOW = Date.parse("2026-03-01T08:00:00.000Z");

afterEach(() => {
  vi.useRealTimers();
});

const draft = (changes: Partial<Draft> = {}): Draft => ({
  id: 7,
  title: "早八通勤",
  content: "正文",
  images: ["https://ci.example/a.jpg", "/home/me/drafts/b c.png"],
  tags: ["通勤"],
  status: "draft",
  metadata: { keywords: ["显瘦"] },
  createdAt: "2026-02-01T10:00:00.000Z",
  updatedAt: "2026-02-02T10:00:00.000Z",
  ...changes,
});

describe("toEditorDraft", () => {
  it("gives a text id, displayable images and times in milliseconds", () => {
    expect(toEditorDraft(draft())).toEqual({
      id: "7",
      title: "早八通勤",
      content: "正文",
      images: ["/local-api/v1/proxy/image?url=https%3A%2F%2Fci.example%2Fa.jpg", "/local-api/v1/drafts/images/b%20c.png"],
      tags: ["通勤"],
      status: "draft",
      metadata: { keywords: ["显瘦"] },
      createdAt: Date.parse("2026-02-01T10:00:00.000Z"),
      updatedAt: Date.parse("2026-02-02T10:00:00.000Z"),
    });
  });

  it.each([
    ["draft", "draft"],
    ["published", "published"],
    ["scheduled", "draft"],
    ["failed", "draft"],
  ] as const)("shows a %s draft as %s", (status, shown) => {
    expect(toEditorDraft(draft({ status })).status).toBe(shown);
  });

  it.each([
    ["missing", undefined],
    ["empty", ""],
    ["no date", "昨天"],
  ])("takes the current time for a time that is %s", (_case, time) => {
    vi.useFakeTimers({ now: NOW });
    const form = toEditorDraft(draft({ createdAt: time as string, updatedAt: time as string }));
    expect([form.createdAt, form.updatedAt]).toEqual([NOW, NOW]);
  });

  it("fills a bare service draft", () => {
    const bare = { id: "new-1", status: "draft", metadata: [], createdAt: "2026-01-01", updatedAt: "2026-01-01" } as unknown as Draft;
    expect(toEditorDraft(bare)).toMatchObject({ id: "new-1", title: "", content: "", images: [], tags: [], metadata: {} });
  });
});

describe("toEditorRevision", () => {
  it("keeps every field and makes the images displayable", () => {
    const revision: DraftRevision = {
      id: 3,
      draftId: 7,
      revisionNumber: 2,
      title: "t",
      content: "c",
      contentType: "image",
      tags: ["a"],
      images: ["b.png"],
      videoPath: "",
      metadata: { rationale: "r" },
      changeReason: "手动打卡",
      createdBy: "ai",
      createdAt: "2026-02-01T10:00:00.000Z",
    };
    expect(toEditorRevision(revision)).toEqual({ ...revision, images: ["/local-api/v1/drafts/images/b.png"] });
  });
});
