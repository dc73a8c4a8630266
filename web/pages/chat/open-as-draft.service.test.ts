// An answer opened as a draft, against the data service stand-in.
import { beforeEach, describe, expect, it, vi } from "vitest";

import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { draftReason, openAnswerAsDraft } from "./open-as-draft";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));

const service = useFakeService({ eachCase: "reset" });

describe("draftReason", () => {
  it.each<[string, string, string]>([
    ["trims", "  先定场景  \n", "先定场景"],
    ["keeps 199 characters", "字".repeat(199), "字".repeat(199)],
    ["keeps 200 characters", "字".repeat(200), "字".repeat(200)],
    ["cuts 201 characters", "字".repeat(201), `${"字".repeat(200)}...`],
    ["counts a picture character as one", "📷".repeat(201), `${"📷".repeat(200)}...`],
  ])("%s", (_case, text, expected) => {
    expect(draftReason(text)).toBe(expected);
  });
});

describe("openAnswerAsDraft", () => {
  let created: string[];
  let alerts: string[];
  const deps = () => ({ onCreated: (id: string) => created.push(id), alert: (message: string) => alerts.push(message) });
  beforeEach(() => {
    created = [];
    alerts = [];
  });

  it.each<[string, string | null, string]>([
    ["names the conversation", "img_1", "chat-session:img_1"],
    ["says when there is none", null, "chat-session:unknown"],
  ])("stores an empty draft whose topic %s", async (_case, conversationId, source) => {
    await openAnswerAsDraft(" 标题就用问句 ", conversationId, deps());

    const [request] = await service.control.requests({ method: "POST", path: "/v1/drafts" });
    expect(request?.body).toEqual({ title: "", content: "", images: [], tags: [], metadata: { topic: { reason: "标题就用问句", source } } });
    expect(created).toHaveLength(1);
    expect(created[0]).toMatch(/^\d+$/);
    expect(alerts).toEqual([]);
  });

  it.each<[string, Record<string, unknown>, unknown]>([
    ["the service's message", { envelope: { success: false, code: 1, message: "草稿数已达上限" } }, "草稿数已达上限"],
    ["a failed call", { htmlBody: true }, expect.stringMatching(/^创建草稿失败：响应解析失败: /)],
  ])("alerts %s when the draft is not stored", async (_case, fault, alert) => {
    service.control.addFault({ route: "POST /v1/drafts", ...fault });
    await openAnswerAsDraft("答案", "img_1", deps());
    expect(created).toEqual([]);
    expect(alerts).toEqual([alert]);
  });
});
