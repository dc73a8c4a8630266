// The open draft's summary for the chat, and addresses taken out of the image proxy.
import { describe, expect, it } from "vitest";
import { buildDraftBrief, unwrapProxiedImageUrl } from "./draft-brief";
import type { EditorDraft } from "./editor-draft";

const proxied = (address: string) => `http://localhost:18060/v1/proxy/image?url=${encodeURIComponent(address)}`;
const REMOTE = "https://ci.example/a.jpg?w=1&h=2";

describe("unwrapProxiedImageUrl", () => {
  it.each([
    ["a remote address", REMOTE, REMOTE],
    ["a proxied address", proxied(REMOTE), REMOTE],
    ["an address proxied twice", proxied(proxied(REMOTE)), REMOTE],
    ["the browser form", `/local-api/v1/proxy/image?url=${encodeURIComponent(REMOTE)}`, REMOTE],
    ["a stored draft image", "/local-api/v1/drafts/images/a.png", "/local-api/v1/drafts/images/a.png"],
    ["a proxy address without a value", "http://localhost:18060/v1/proxy/image?url=", "http://localhost:18060/v1/proxy/image?url="],
    ["a broken escape", "http://localhost:18060/v1/proxy/image?url=%E0%A4%A", "http://localhost:18060/v1/proxy/image?url=%E0%A4%A"],
    ["six layers: five are taken off", [1, 2, 3, 4, 5, 6].reduce((address) => proxied(address), REMOTE), proxied(REMOTE)],
  ])("%s", (_case, address, expected) => {
    expect(unwrapProxiedImageUrl(address)).toBe(expected);
  });
});

const form = (changes: Partial<EditorDraft> = {}): EditorDraft => ({
  id: "7",
  title: "早八通勤",
  content: "",
  images: [],
  tags: [],
  status: "draft",
  metadata: {},
  createdAt: 0,
  updatedAt: 0,
  ...changes,
});

describe("buildDraftBrief", () => {
  it("carries every value the draft has", () => {
    const agentThreads = { writer: { threads: ["s1", "s2"], activeThreadId: "s2" } };
    const brief = buildDraftBrief(
      form({
        images: [proxied(proxied(REMOTE)), "/local-api/v1/drafts/images/b.png"],
        metadata: {
          topic: { reason: "通勤穿搭 — 早八", source: "keyword-analysis:12:titleIdeas:3" },
          keywords: ["显瘦", "通勤"],
          rationale: "Hook: 早八",
          agentThreads,
          draftAgents: { old: "s0" },
          currentAgentId: "writer",
        },
      }),
    );
    expect(brief).toEqual({
      draftId: "7",
      draftTitle: "早八通勤",
      topicReason: "通勤穿搭 — 早八",
      topicSource: "keyword-analysis:12:titleIdeas:3",
      keywords: ["显瘦", "通勤"],
      rationale: "Hook: 早八",
      agentThreads,
      currentAgentId: "writer",
      draftImages: [REMOTE, "/local-api/v1/drafts/images/b.png"],
    });
  });

  it("leaves out what the draft does not have", () => {
    const brief = buildDraftBrief(form({ title: undefined as unknown as string, metadata: { topic: { reason: "" }, keywords: [] } }));
    expect(brief).toStrictEqual({ draftId: "7", draftTitle: "" });
  });

  it.each([
    ["one thread per agent", { writer: "s1", painter: "s2" }, { writer: { threads: ["s1"], activeThreadId: "s1" }, painter: { threads: ["s2"], activeThreadId: "s2" } }],
    ["agents without a session dropped", { writer: "", painter: "s2" }, { painter: { threads: ["s2"], activeThreadId: "s2" } }],
    ["nothing left", { writer: "" }, undefined],
  ])("reads the older draftAgents form: %s", (_case, draftAgents, agentThreads) => {
    expect(buildDraftBrief(form({ metadata: { draftAgents } })).agentThreads).toEqual(agentThreads);
  });
});
