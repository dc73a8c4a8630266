// "从历史导入" against the data service stand-in: what is sent, the toast, and that a second run
// sends nothing already stored.
import { beforeEach, describe, expect, it, vi } from "vitest";

import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { importFromHistory, importToast } from "./import-history";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));

const service = useFakeService();

const HISTORY = {
  keyword_analyses: [
    { id: 1, parent_keyword: "通勤穿搭", created_at: "2026-03-01T00:00:00Z", analysis: { titleIdeas: [{ title: "早八穿搭公式", priority: "S" }, { title: "一周不重样" }] } },
    { id: 2, parent_keyword: "露营", created_at: "2026-03-02T00:00:00Z" },
  ],
  track_reports: [
    {
      id: 4,
      title: "通勤赛道",
      keywords: "通勤,早八",
      created_at: "2026-03-03T00:00:00Z",
      report_data: { recommendation: { primaryTrack: "通勤", contentDirection: ["平价替代"] }, actionPlan: [{ step: "发三篇清单" }] },
    },
  ],
};

const topicPosts = async () => (await service.control.requests({ method: "POST", path: "/v1/selection-topics" })).map((request) => request.body as { title: string; sources: unknown[] });
const storedTitles = () => (service.control.state().topics as { title: string }[]).map((topic) => topic.title);

beforeEach(async () => {
  await service.control.reset(HISTORY);
});

describe("importFromHistory", () => {
  it("sends the analyses' topics first, then the reports', and a second run sends nothing new", async () => {
    expect(importToast(await importFromHistory())).toEqual({ message: "导入完成 · 沉淀 4 条选题", tone: "info" });
    expect((await topicPosts()).map((body) => [body.title, body.sources])).toEqual([
      ["早八穿搭公式", [{ type: "keyword_analysis", id: 1, label: "通勤穿搭" }]],
      ["一周不重样", [{ type: "keyword_analysis", id: 1, label: "通勤穿搭" }]],
      ["平价替代", [{ type: "track_report", id: 4, label: "通勤赛道" }]],
      ["发三篇清单", [{ type: "track_report", id: 4, label: "通勤赛道" }]],
    ]);

    service.control.clearRequests();
    expect(importToast(await importFromHistory())).toEqual({ message: "导入完成 · 沉淀 0 条选题", tone: "info" });
    expect(await topicPosts()).toEqual([]);
    expect(storedTitles()).toEqual(["早八穿搭公式", "一周不重样", "平价替代", "发三篇清单"]);
  });

  it("sends an idea again whose stored topic has the same title from another source", async () => {
    await service.control.reset({
      ...HISTORY,
      selection_topics: [
        { id: 1, title: "早八穿搭公式", sources: [{ type: "keyword_analysis", id: 9, label: "别的分析" }] },
        { id: 2, title: "改过的标题", sources: [{ type: "keyword_analysis", id: 1, label: "通勤穿搭" }] },
        { id: 3, title: "平价替代", sources: [{ type: "track_report", id: "4", label: "通勤赛道" }] },
      ],
    });
    expect(importToast(await importFromHistory()).message).toBe("导入完成 · 沉淀 3 条选题");
    expect((await topicPosts()).map((body) => body.title)).toEqual(["早八穿搭公式", "一周不重样", "发三篇清单"]);
  });

  it("counts failed creates and goes on with the rest", async () => {
    service.control.addFault({ route: "POST /v1/selection-topics", envelope: { code: 1, message: "写入失败" }, times: 1 });
    service.control.addFault({ route: "POST /v1/selection-topics", status: 500, times: 1 });
    expect(importToast(await importFromHistory())).toEqual({ message: "导入完成 · 沉淀 2 条选题 · 失败 2", tone: "error" });
    expect(storedTitles()).toEqual(["平价替代", "发三篇清单"]);
  });

  it("skips a report whose full record cannot be read", async () => {
    service.control.addFault({ route: "GET /v1/track/reports/4", envelope: { success: false, message: "报告不存在" } });
    expect(importToast(await importFromHistory()).message).toBe("导入完成 · 沉淀 2 条选题");
  });

  it("says there is nothing to import without analyses or reports", async () => {
    await service.control.reset({ keyword_analyses: [{ id: 2, parent_keyword: "露营" }] });
    expect(importToast(await importFromHistory())).toEqual({ message: "没有可导入的历史分析（先去做关键词分析或赛道报告）", tone: "info" });
    expect(await topicPosts()).toEqual([]);
  });

  it("sends nothing when the stored topics cannot be read", async () => {
    service.control.addFault({ route: "GET /v1/selection-topics", envelope: { code: 1, message: "数据库忙" } });
    expect(importToast(await importFromHistory())).toEqual({ message: "导入失败：读不到已有的选题，请稍后重试", tone: "error" });
    expect(await topicPosts()).toEqual([]);
  });
});
