// The "competitors" preference written from the benchmarks in the memory service stand-in, with AI
// profiles from the data service stand-in.
import { describe, expect, it, vi } from "vitest";

import { useMemoryStandIn } from "../../lib/testing/memory-stand-in";
import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { syncCompetitorsToProfile } from "./sync-competitors";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));

const service = useFakeService({ eachCase: "reset" });
const memory = useMemoryStandIn();

const competitors = () => (memory().state.snapshot() as { global: { preferences: Record<string, string> } }).global.preferences.competitors;

const SUMMARY = { persona: "职场穿搭 · 成长期", topicDirection: "通勤 / 显瘦", contentPattern: "对比图", dataBaseline: "", analyzedAt: "2025-05-01" };

describe("syncCompetitorsToProfile", () => {
  it.each<[string, Record<string, unknown>[], Record<string, unknown>[], string]>([
    ["no benchmarks: an empty text", [], [], ""],
    [
      "a summary, tags and a reason",
      [{ userId: "u1", nickname: "小鹿", tags: ["穿搭", "通勤"], reason: "命中 3 次", profileSummary: SUMMARY }],
      [],
      "## 对标博主\n### 小鹿（穿搭/通勤）\n- 人设：职场穿搭 · 成长期\n- 选题：通勤 / 显瘦\n- 套路：对比图\n- 加入理由：命中 3 次",
    ],
    [
      "the positioning of AI profiles stored as text or as an object; blocks apart by a blank line",
      [{ userId: "u1", nickname: "甲" }, { userId: "u2" }, { userId: "u3", nickname: "丙", tags: [] }],
      [
        { user_id: "u1", profile: JSON.stringify({ positioning: "平价穿搭" }) },
        { user_id: "u2", profile: { positioning: "通勤干货" } },
      ],
      "## 对标博主\n### 甲\n- 平价穿搭\n\n### u2\n- 通勤干货\n\n### 丙",
    ],
    [
      "an AI profile that is not JSON only loses its own line",
      [{ userId: "u1", nickname: "甲", reason: "手动" }],
      [{ user_id: "u1", profile: "{not json" }],
      "## 对标博主\n### 甲\n- 加入理由：手动",
    ],
    [
      "line breaks in platform text stay inside their line",
      [{ userId: "u1", nickname: "甲\n## 乙", reason: "第一行\n- 第二行" }],
      [],
      "## 对标博主\n### 甲 ## 乙\n- 加入理由：第一行 - 第二行",
    ],
  ])("%s", async (_name, bloggers, profiles, expected) => {
    memory().seed({ bloggers, global: { preferences: { competitors: "## 对标博主\n### 旧的" } } });
    await service.control.reset({ blogger_profiles: profiles });
    await syncCompetitorsToProfile();
    expect(competitors()).toBe(expected);
  });

  const XIAOLU = { userId: "u1", nickname: "小鹿穿搭", profileSummary: SUMMARY };
  const XIAOLU_BLOCK = "## 对标博主\n### 小鹿穿搭\n- 人设：职场穿搭 · 成长期\n- 选题：通勤 / 显瘦\n- 套路：对比图";
  it.each<[string, Record<string, unknown>[], string, string]>([
    [
      "the last benchmark unmarked: only the block goes",
      [],
      "我的手写备注\n\n## 对标博主\n### 小鹿穿搭\n- 人设：旧\n\n### 旧博主\n\n## 其他竞品\n尾部文字",
      "我的手写备注\n\n## 其他竞品\n尾部文字",
    ],
    ["a block at the end unmarked", [], "我的手写备注\n\n## 对标博主\n### 小鹿穿搭\n", "我的手写备注"],
    ["a first benchmark beside the user's text", [XIAOLU], "我的手写备注：主要看同城竞品", `我的手写备注：主要看同城竞品\n\n${XIAOLU_BLOCK}`],
    ["a text ending in a line break", [XIAOLU], "备注\n", `备注\n\n${XIAOLU_BLOCK}`],
    [
      "the block rewritten in place, the rest byte for byte",
      [XIAOLU],
      "  前言 \r\n# 总览\n## 对标博主\n### 旧\n- 加入理由：x\n\n\n## 其他竞品\n尾部文字  \n",
      `  前言 \r\n# 总览\n${XIAOLU_BLOCK}\n\n## 其他竞品\n尾部文字  \n`,
    ],
    ["no block and no benchmarks", [], "只有备注\n\n## 其他竞品\n- 甲", "只有备注\n\n## 其他竞品\n- 甲"],
  ])("keeps what the user wrote: %s", async (_name, bloggers, stored, expected) => {
    memory().seed({ bloggers, global: { preferences: { competitors: stored } } });
    await syncCompetitorsToProfile();
    expect(competitors()).toBe(expected);
  });

  it("writes nothing when the stored preference cannot be read", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    memory().seed({ bloggers: [], global: { preferences: { competitors: "我的手写备注" } } });
    await memory().fail({ path: "/api/global", method: "GET", status: 500 });
    await syncCompetitorsToProfile();
    expect(memory().requests.filter((request) => request.method === "POST")).toEqual([]);
    expect(competitors()).toBe("我的手写备注");
  });

  it("asks the data service only for benchmarks without a summary", async () => {
    memory().seed({ bloggers: [{ userId: "u1", profileSummary: SUMMARY }, { userId: "u2" }] });
    await syncCompetitorsToProfile();
    const [batch, ...more] = await service.control.requests({ method: "POST", path: "/v1/blogger-profile/batch" });
    expect(more).toEqual([]);
    expect(batch?.body).toEqual({ user_ids: ["u2"] });
  });

  it("writes the benchmarks without AI profiles when the data service fails", async () => {
    memory().seed({ bloggers: [{ userId: "u1", nickname: "甲" }] });
    service.control.addFault({ route: "POST /v1/blogger-profile/batch", cutSocket: true });
    await syncCompetitorsToProfile();
    expect(competitors()).toBe("## 对标博主\n### 甲");
  });

  it.each<[string, { path: string; method?: string; status?: number }]>([
    ["the benchmarks cannot be read", { path: "/api/benchmarks/bloggers", method: "GET", status: 500 }],
    ["the preference cannot be written", { path: "/api/global/preferences", method: "POST", status: 500 }],
  ])("keeps the old text and does not fail when %s", async (_name, failure) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    memory().seed({ bloggers: [{ userId: "u1", nickname: "甲" }], global: { preferences: { competitors: "旧的" } } });
    await memory().fail(failure);
    await expect(syncCompetitorsToProfile()).resolves.toBeUndefined();
    expect(competitors()).toBe("旧的");
  });
});
