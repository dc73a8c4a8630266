// Syncing a saved track report into the operating profile, against the memory and data service
// stand-ins: which fields are written, what the user wrote there stays, and the report is marked.
import { describe, expect, it, vi } from "vitest";

import { memoryApi } from "../../lib/memory-api";
import { useMemoryStandIn } from "../../lib/testing/memory-stand-in";
import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { syncTrackReport, trackProfileWrites } from "./track-profile-sync";

vi.mock("../../lib/shell", async (importOriginal) => ({ ...(await importOriginal<typeof import("../../lib/shell")>()), isDesktopShell: () => true }));
vi.mock("../../lib/build-env", async (importOriginal) => {
  const { buildEnv } = await importOriginal<typeof import("../../lib/build-env")>();
  const target = await import("../../lib/xiaohongshu-api/test-support/service-target");
  return { buildEnv: { ...buildEnv, get localServiceUrl() { return target.buildEnv.localServiceUrl; } } };
});

const service = useFakeService({ eachCase: "reset" });
const memory = useMemoryStandIn();

const TRACK = { primaryTrack: "露营新手", reason: "需求高", entryStrategy: "清单起号" };
const SUBJECT = "## 赛道定位（AI 分析）\n- 主赛道：露营新手\n- 定位原因：需求高\n- 入场策略：清单起号";

describe("the profile writes of a recommendation", () => {
  it.each([
    ["no directions and no avoidance", TRACK, [["profile", "subject"]]],
    ["blank directions", { ...TRACK, contentDirection: [" "], avoidance: [] }, [["profile", "subject"]]],
    ["directions and avoidance", { ...TRACK, contentDirection: ["清单"], avoidance: ["别搬运"] }, [["profile", "subject"], ["preferences", "content-style"], ["preferences", "proof-points"]]],
  ])("%s", (_case, recommendation, fields) => {
    expect(trackProfileWrites(recommendation).map(({ area, field }) => [area, field])).toEqual(fields);
  });

  it("adds the monetisation path under the directions", () => {
    const [, directions] = trackProfileWrites({ ...TRACK, contentDirection: ["清单", "避坑"], monetizePath: "私域咨询" });
    expect(directions!.sections.join("\n\n")).toBe("## 内容方向（赛道报告推荐）\n- 清单\n- 避坑\n\n## 变现路径\n私域咨询");
  });
});

describe("syncTrackReport", () => {
  it("writes only the subject beside what the user wrote, then marks the report synced", async () => {
    await service.control.reset({ track_reports: [{ id: 3, title: "露营 赛道机会报告", keywords: "露营", report_data: {} }] });
    memory().seed({ global: { profile: { subject: "露营装备店" }, preferences: { "content-style": "口语化" } } });
    expect(await syncTrackReport(3, TRACK)).toBe(true);
    const writes = memory().requests.filter((request) => request.method === "POST").map((request) => [request.path, request.body]);
    expect(writes).toEqual([["/api/global/profile", { field: "subject", content: `露营装备店\n\n${SUBJECT}` }]]);
    const state = service.control.state() as { trackReports: { id: number; synced_to_profile: number }[] };
    expect(state.trackReports.find((row) => row.id === 3)?.synced_to_profile).toBe(1);
  });

  it("replaces each section of an earlier sync, whatever order they stand in", async () => {
    await service.control.reset({ track_reports: [1, 2, 3].map((id) => ({ id, title: `报告 ${id}`, keywords: "露营", report_data: {} })) });
    const stored = "我的风格：口语化\n\n## 变现路径\npath-first\n\n## 内容方向（赛道报告推荐）\n- 旧方向\n\n## 我的备注\n尾注";
    memory().seed({ global: { profile: {}, preferences: { "content-style": stored } } });
    for (const id of [1, 2, 3]) {
      expect(await syncTrackReport(id, { ...TRACK, contentDirection: [`方向-${id}`], monetizePath: `path-${id}`, avoidance: [`坑-${id}`] })).toBe(true);
    }
    const global = await memoryApi.getGlobalMemory();
    const style = global.preferences?.["content-style"] ?? "";
    for (const heading of ["## 变现路径", "## 内容方向（赛道报告推荐）"]) expect(style.split(heading).length - 1).toBe(1);
    expect(style).toBe("我的风格：口语化\n\n## 变现路径\npath-3\n\n## 内容方向（赛道报告推荐）\n- 方向-3\n\n## 我的备注\n尾注");
    expect((global.profile?.subject ?? "").split("## 赛道定位（AI 分析）").length - 1).toBe(1);
    expect(global.preferences?.["proof-points"]).toBe("## 赛道避坑（AI 分析）\n- 坑-3");
  });

  it("answers false, and says so on the console, when the report is gone", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(await syncTrackReport(99, TRACK)).toBe(false);
    expect(logged.mock.calls[0]?.[0]).toBe("[track] sync profile failed:");
    logged.mockRestore();
  });
});
