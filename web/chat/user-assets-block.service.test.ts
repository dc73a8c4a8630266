// The user-assets block against the stand-ins of the data service and the memory service: the
// whole text, the counts, the cut and date forms, and loads that fail.
import { describe, expect, it, vi } from "vitest";
import type { MemorySeed } from "../../tests/fakes/memory-service.mjs";
import { useMemoryStandIn } from "../lib/testing/memory-stand-in";
import { useFakeService } from "../lib/xiaohongshu-api/test-support/fake-service";
import { buildUserAssetsBlock } from "./user-assets-block";

vi.mock("../lib/shell", () => import("../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../lib/build-env", () => import("../lib/xiaohongshu-api/test-support/service-target"));

const data = useFakeService({ eachCase: "reset" });
const memory = useMemoryStandIn();

type Row = Record<string, unknown>;

async function seed({ reports = [], drafts = [], ...memorySeed }: { reports?: Row[]; drafts?: Row[] } & MemorySeed): Promise<void> {
  await data.control.reset({ track_reports: reports, drafts });
  memory().seed(memorySeed);
}

const report = (changes: Row = {}): Row => ({ id: 1, title: "通勤女装赛道", keywords: "通勤,女装", summary: "需求大", created_at: "2025-06-01T09:00:00.000Z", ...changes });
const draft = (changes: Row = {}): Row => ({ id: 1, title: "早八通勤", status: "draft", metadata: {}, updated_at: "2025-06-03T10:00:00.000Z", ...changes });

const everything = {
  reports: [report()],
  bloggers: [{ userId: "u1", nickname: "穿搭榜样", reason: "同赛道头部" }],
  notes: [{ noteId: "n1", title: "十分钟出门", reason: "爆款结构" }],
  drafts: [
    draft({
      metadata: {
        topic: { reason: "早八 — 十分钟", source: "keyword-analysis:12:titleIdeas:3" },
        ai_notes: JSON.stringify({
          why: { painPoint: "来不及" },
          how: { funnel: { hook: "早八" } },
          know: { priority: "S" },
          source_summary: "来自关键词「通勤」的分析报告 · 标题选题 · 第 4 项",
        }),
      },
    }),
    draft({ id: 2, title: "", status: "published", updated_at: "2025-06-02T10:00:00.000Z" }),
  ],
  global: { profile: { subject: "通勤女装", audience: "  ", "value-prop": "平价\n  显瘦" }, preferences: { keywords: "不列出" } },
};

const sections = {
  reports: ["track_reports (共 1 份, 最新 1):", '  - id=1 关键词="通勤,女装" 标题="通勤女装赛道" 创建=2025-06-01 摘要="需求大"'],
  bloggers: ["benchmark_bloggers (共 1 位, 列前 1):", '  - userId=u1 昵称="穿搭榜样" 理由="同赛道头部"'],
  notes: ["benchmark_notes (共 1 篇, 列前 1):", '  - noteId=n1 标题="十分钟出门" 理由="爆款结构"'],
  drafts: [
    "drafts (共 2 篇, 列前 2):",
    '  - id=1 标题="早八通勤" 状态=draft 更新=2025-06-03 来源=keyword-analysis:12:titleIdeas:3 选题理由="早八 — 十分钟"',
    "      [4维上下文] why.痛点=来不及 · how.钩子=早八 · know.优先级=S · 来源详情=来自关键词「通勤」的分析报告 · 标题选题 · 第 4 项",
    '  - id=2 标题="(空)" 状态=published 更新=2025-06-02',
  ],
  profile: ["operational_profile:", "  subject: 通勤女装", "  value-prop: 平价 显瘦"],
};

const block = (...parts: string[][]) => `<user_assets>\n${parts.map((lines) => lines.join("\n")).join("\n\n")}\n</user_assets>`;

// The line of the one seeded item of a section.
async function lineOf(section: string): Promise<string | undefined> {
  const lines = (await buildUserAssetsBlock()).split("\n");
  return lines[lines.findIndex((line) => line.startsWith(section)) + 1];
}

describe("buildUserAssetsBlock", () => {
  it("is empty when the user has nothing", async () => {
    await seed({ global: { profile: { subject: " " }, preferences: {} } });
    expect(await buildUserAssetsBlock()).toBe("");
  });

  it("lists every section in order", async () => {
    await seed(everything);
    expect(await buildUserAssetsBlock()).toBe(block(sections.reports, sections.bloggers, sections.notes, sections.drafts, sections.profile));
  });

  it("leaves out the sections that have nothing", async () => {
    await seed({ notes: everything.notes, global: everything.global });
    expect(await buildUserAssetsBlock()).toBe(block(sections.notes, sections.profile));
  });

  it("counts everything and lists the newest 5 reports and the first 10 of the rest", async () => {
    const day = (n: number) => `2025-06-${String(n).padStart(2, "0")}T09:00:00.000Z`;
    await seed({
      reports: Array.from({ length: 7 }, (_, i) => report({ id: i + 1, created_at: day(i + 1) })),
      bloggers: Array.from({ length: 12 }, (_, i) => ({ userId: `u${i + 1}` })),
      drafts: Array.from({ length: 11 }, (_, i) => draft({ id: i + 1, updated_at: day(i + 1) })),
    });
    const text = await buildUserAssetsBlock();
    expect(text).toContain("track_reports (共 7 份, 最新 5):");
    expect([...text.matchAll(/^ {2}- id=(\d+) 关键词/gm)].map((match) => match[1])).toEqual(["7", "6", "5", "4", "3"]);
    expect(text).toContain("benchmark_bloggers (共 12 位, 列前 10):");
    expect([...text.matchAll(/^ {2}- userId=(\w+) /gm)].map((match) => match[1])).toEqual(Array.from({ length: 10 }, (_, i) => `u${i + 1}`));
    expect(text).toContain("drafts (共 11 篇, 列前 10):");
    expect(text).not.toContain("- id=1 标题");
    expect((await data.control.requests({ path: "/v1/track/reports" })).map((request) => request.query)).toEqual([{ limit: "5" }]);
  });

  it.each([
    ["white space runs made one blank", "  早八\n\t通勤   穿搭 ", "早八 通勤 穿搭"],
    ["exactly 40 characters", "一".repeat(40), "一".repeat(40)],
    ["41 characters", `${"一".repeat(40)}二`, `${"一".repeat(40)}…`],
    ["41 characters once the blanks are collapsed", `${"一".repeat(20)}  ${"一".repeat(20)}`, `${"一".repeat(20)} ${"一".repeat(19)}…`],
    ["no title", undefined, ""],
  ])("cuts a title to 40: %s", async (_case, title, shown) => {
    await seed({ notes: [{ noteId: "n1", title, reason: "r" }] });
    expect(await lineOf("benchmark_notes")).toBe(`  - noteId=n1 标题="${shown}" 理由="r"`);
  });

  it.each([
    ["a time in another zone, as its UTC day", "2025-06-01T23:30:00-02:00", "2025-06-02"],
    ["a bare day", "2025-06-01", "2025-06-01"],
    ["a text that is no date, as it is", "上周", "上周"],
    ["no time", null, ""],
  ])("writes %s", async (_case, createdAt, shown) => {
    await seed({ reports: [report({ created_at: createdAt })] });
    expect(await lineOf("track_reports")).toBe(`  - id=1 关键词="通勤,女装" 标题="通勤女装赛道" 创建=${shown} 摘要="需求大"`);
  });

  const withNotes = (aiNotes: unknown) => [draft({ metadata: { ai_notes: aiNotes } })];

  it.each([
    ["cut to their lengths", JSON.stringify({ why: { painPoint: "痛".repeat(61) }, how: { funnel: { hook: "钩".repeat(51) } }, source_summary: "源".repeat(60) }),
      `      [4维上下文] why.痛点=${"痛".repeat(60)}… · how.钩子=${"钩".repeat(50)}… · 来源详情=${"源".repeat(60)}`],
    ["in the form a topic writes into a new draft", JSON.stringify({ demand: { painPoint: "来不及" }, funnel: { hook: "早八" }, evidence: { priority: "A" } }),
      "      [4维上下文] why.痛点=来不及 · how.钩子=早八 · know.优先级=A"],
    ["the source detail alone", JSON.stringify({ demand: {}, source_summary: "用户手动新建" }), "      [4维上下文] 来源详情=用户手动新建"],
  ])("follows a draft with its facts %s", async (_case, aiNotes, facts) => {
    await seed({ drafts: withNotes(aiNotes) });
    expect((await buildUserAssetsBlock()).split("\n").slice(2, 4)).toEqual(['  - id=1 标题="早八通勤" 状态=draft 更新=2025-06-03', facts]);
  });

  it.each([
    ["no JSON", "痛点: 来不及"],
    ["a JSON list", "[1]"],
    ["no facts", JSON.stringify({ demand: { targetAudience: "白领" } })],
    ["an object instead of a text", { why: { painPoint: "来不及" } }],
  ])("writes no facts line for AI notes with %s", async (_case, aiNotes) => {
    await seed({ drafts: withNotes(aiNotes) });
    expect(await buildUserAssetsBlock()).toBe(block(["drafts (共 1 篇, 列前 1):", '  - id=1 标题="早八通勤" 状态=draft 更新=2025-06-03']));
  });

  it("writes the source and the reason only when the draft has them", async () => {
    await seed({ drafts: [draft({ metadata: { topic: { source: "chat-session:unknown" } } }), draft({ id: 2, updated_at: "2025-06-01", metadata: { topic: { reason: "  理由\n换行 " } } })] });
    expect((await buildUserAssetsBlock()).split("\n").slice(2, 4)).toEqual([
      '  - id=1 标题="早八通勤" 状态=draft 更新=2025-06-03 来源=chat-session:unknown',
      '  - id=2 标题="早八通勤" 状态=draft 更新=2025-06-01 选题理由="理由 换行"',
    ]);
  });

  it("skips entries that are not records", async () => {
    await memory().fail({ path: "/api/benchmarks/notes", status: 200, body: { notes: [null, "n0", ...everything.notes] }, times: 1 });
    expect(await buildUserAssetsBlock()).toBe(block(["benchmark_notes (共 1 篇, 列前 1):", sections.notes[1]!]));
  });

  it("cuts a profile value to 200", async () => {
    await seed({ global: { profile: { subject: "品".repeat(201) }, preferences: {} } });
    expect(await buildUserAssetsBlock()).toBe(block(["operational_profile:", `  subject: ${"品".repeat(200)}…`]));
  });

  describe("counts a load that fails as empty", () => {
    const failMemory = (path: string) => () => memory().fail({ path, status: 500, body: "boom" });
    const failData = (route: string, fault: Row = { status: 400 }) => () => data.control.addFault({ route, ...fault });

    it.each([
      ["the track reports", failData("GET /v1/track/reports"), [sections.bloggers, sections.notes, sections.drafts, sections.profile]],
      ["the track reports, answered unsuccessful", failData("GET /v1/track/reports", { envelope: { success: false, message: "库忙" } }), [sections.bloggers, sections.notes, sections.drafts, sections.profile]],
      ["the drafts", failData("GET /v1/drafts"), [sections.reports, sections.bloggers, sections.notes, sections.profile]],
      ["the drafts, answered unsuccessful", failData("GET /v1/drafts", { envelope: { success: false, message: "库忙" } }), [sections.reports, sections.bloggers, sections.notes, sections.profile]],
      ["the benchmark bloggers", failMemory("/api/benchmarks/bloggers"), [sections.reports, sections.notes, sections.drafts, sections.profile]],
      ["the benchmark notes", failMemory("/api/benchmarks/notes"), [sections.reports, sections.bloggers, sections.drafts, sections.profile]],
      ["the global memory", failMemory("/api/global"), [sections.reports, sections.bloggers, sections.notes, sections.drafts]],
      ["the whole memory service", () => memory().down("refuse"), [sections.reports, sections.drafts]],
    ])("%s", async (_case, fail, left) => {
      await seed(everything);
      await fail();
      try {
        expect(await buildUserAssetsBlock()).toBe(block(...left));
      } finally {
        await memory().up();
      }
    });
  });
});
