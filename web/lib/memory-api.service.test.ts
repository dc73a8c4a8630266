// The memory client against the memory service stand-in, so that the two agree on paths, bodies
// and answers (the browser tests lean on the stand-in). The client's fixed address is pointed at
// the stand-in's free port.
import { describe, expect, it } from "vitest";
import { useMemoryStandIn } from "./testing/memory-stand-in";
import { memoryApi } from "./memory-api";

const service = useMemoryStandIn();

describe("memory client and service stand-in", () => {
  it("keep the global memory", async () => {
    await memoryApi.updateGlobalProfile("subject", "通勤女装");
    await memoryApi.updateGlobalPreferences("keywords", "显瘦");
    expect(await memoryApi.getGlobalMemory()).toEqual({ profile: { subject: "通勤女装" }, preferences: { keywords: "显瘦" } });
  });

  it("keep role memories under an encoded role, by day", async () => {
    const role = "小红书运营/主号";
    await memoryApi.writeRoleMemory(role, { content: "用户偏爱早八通勤话题", tags: ["偏好"] });
    const [today] = await memoryApi.getRoleMemories(role);
    expect(today).toMatch(/^## 📅 \d{4}-\d{2}-\d{2}\n\n用户偏爱早八通勤话题$/);
    const date = /\d{4}-\d{2}-\d{2}/.exec(today ?? "")![0];
    await memoryApi.deleteRoleDailyMemory(role, date);
    expect(await memoryApi.getRoleMemories(role)).toEqual([]);
  });

  it("keep benchmark bloggers and their summaries", async () => {
    const summary = { persona: "p", contentPattern: "c", topicDirection: "t", dataBaseline: "d", analyzedAt: "a" };
    await memoryApi.addBenchmarkBlogger({ userId: "5f0a", nickname: "榜样", profileSummary: summary });
    expect(await memoryApi.updateBenchmarkBloggerProfile("5f0a", { ...summary, persona: "新" })).toBe(true);
    expect(await memoryApi.listBenchmarkBloggers()).toMatchObject([{ userId: "5f0a", profileSummary: { persona: "新" } }]);
    await memoryApi.removeBenchmarkBlogger("5f0a");
    expect(await memoryApi.listBenchmarkBloggers()).toEqual([]);
  });

  it("switch the active account, and refuse an unknown one", async () => {
    await memoryApi.addMyAccount({ userId: "a1", nickname: "主号" });
    await memoryApi.addMyAccount({ userId: "a2", nickname: "小号" });
    expect(await memoryApi.setActiveMyAccount("a2")).toMatchObject({ userId: "a2" });
    expect(await memoryApi.getActiveMyAccount()).toMatchObject({ userId: "a2" });
    await expect(memoryApi.setActiveMyAccount("nobody")).rejects.toThrow("账号不存在");
  });

  it("fail a path as told, then answer again", async () => {
    await service().fail({ path: "/api/global", status: 404, body: "not found", times: 1 });
    await expect(memoryApi.getGlobalMemory()).rejects.toThrow("memory-mcp /api/global 404: not found");
    expect(await memoryApi.getGlobalMemory()).toEqual({ profile: {}, preferences: {} });
  });

  it.each(["refuse", "stop"] as const)("pass on the fetch error while the service is down (%s)", async (mode) => {
    await service().down(mode);
    await new Promise((resolve) => setTimeout(resolve, 20));
    await expect(memoryApi.getGlobalMemory()).rejects.toBeInstanceOf(TypeError);
    await service().up();
    expect(await memoryApi.getGlobalMemory()).toEqual({ profile: {}, preferences: {} });
  });
});
