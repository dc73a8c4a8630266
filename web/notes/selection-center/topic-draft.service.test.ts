// "开草稿" against the data service stand-in: the confirmation the user reads, the draft that is
// created, its binding to the stored topic, the hand-over to the drafts plugin and the toasts.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { attachDialogHost, type Toast } from "../../lib/dialogs";
import { eventually, useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import type { TopicItem } from "../topics/topic-item";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import type { CommitChange } from "./commit-change";
import { openTopicAsDraft, planTopicDraft } from "./topic-draft";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));

const service = useFakeService();

const TRACK_CONTEXT = { reportTitle: "通勤赛道", reportKeywords: "通勤", recommendation: { primaryTrack: "通勤" } };

const topic = (fields: Partial<TopicItem> = {}): TopicItem => ({
  id: "st-3",
  sourceKey: "selection-topic:3",
  source: { kind: "track-report", reportId: 4, reportTitle: "通勤赛道", field: "actionPlan", index: 1 },
  title: "早八穿搭公式",
  subtitle: "通勤白领",
  demand: { painPoint: "没时间" },
  business: { monetizeAngle: "带货" },
  content: { titleSuggestion: "早八穿搭公式", keywords: ["通勤", "早八"] },
  evidence: { priority: "S" },
  analysisContext: { trackReport: TRACK_CONTEXT },
  persistId: 3,
  ...fields,
});

const initialLayout = useWorkspaceLayoutStore.getState();
let toasts: Toast[];
let detach: () => void;
let asked: CommitChange[];
let answer: boolean;
const notices: [string, string][] = [];
const hooks = {
  askCommit: async (change: CommitChange) => {
    asked.push(change);
    return answer;
  },
  notify: (message: string, tone: string) => void notices.push([message, tone]),
};

beforeEach(async () => {
  await service.control.reset({ selection_topics: [{ id: 3, title: "早八穿搭公式" }] });
  useWorkspaceLayoutStore.setState(initialLayout, true);
  useWorkspaceLayoutStore.getState().open("selection-center");
  toasts = [];
  asked = [];
  answer = true;
  notices.length = 0;
  detach = attachDialogHost({ addToast: (toast) => toasts.push(toast), showConfirm: () => {}, showPrompt: () => {} });
});
afterEach(() => detach());

describe("planTopicDraft", () => {
  it.each([
    [
      "a funnel",
      topic({ content: { titleSuggestion: "早八穿搭公式", keywords: ["通勤"], funnel: { hook: "痛点", nurture: "清单", convert: "橱窗" } } }),
      "Hook: 痛点 → 培育: 清单 → 转化: 橱窗",
      "标题: 早八穿搭公式\n附带选题来源 · 关键词 1 · Hook: 痛点 → 培育: 清单 → 转化: 橱窗 · AI 4 维上下文",
    ],
    [
      "action steps",
      topic({ content: { titleSuggestion: "早八穿搭公式", actionSteps: [{ step: "发清单" }, { step: "做合集" }] } }),
      "发清单 → 做合集",
      "标题: 早八穿搭公式\n附带选题来源 · 关键词 0 · 发清单 → 做合集 · AI 4 维上下文",
    ],
    ["a pain point", topic(), "切入痛点：没时间", "标题: 早八穿搭公式\n附带选题来源 · 关键词 2 · 切入痛点：没时间 · AI 4 维上下文"],
    [
      "no strategy and no suggestion",
      topic({ demand: {}, content: {} }),
      "从「早八穿搭公式」选题创建草稿",
      "标题: (空, 之后再填)\n附带选题来源 · 关键词 0 · 无策略 · AI 4 维上下文",
    ],
  ])("with %s gives the rationale and lines", (_case, shownTopic, rationale, after) => {
    const { change } = planTopicDraft(shownTopic);
    expect(change).toMatchObject({ kind: "create", target: { entity: "draft" }, rationale, after });
  });

  it("warns that a 26-character suggestion without a break near the end is cut to 20", () => {
    const suggestion = "一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳";
    const { change, body } = planTopicDraft(topic({ content: { titleSuggestion: suggestion } }));
    expect(body.title).toBe("一二三四五六七八九十甲乙丙丁戊己庚辛壬癸");
    expect(change.after).toBe(
      [
        "标题: 一二三四五六七八九十甲乙丙丁戊己庚辛壬癸",
        "⚠️ AI 给的标题 26 字, 已修剪到 20 字 (小红书 20 字限制), 进入草稿后可手动调整",
        "附带选题来源 · 关键词 0 · 切入痛点：没时间 · AI 4 维上下文",
      ].join("\n"),
    );
  });

  it.each([
    ["a stored topic", topic(), { kind: "selection-center", label: "选题档案 #3 · 早八穿搭公式", sourceId: 3 }],
    ["a topic not stored", topic({ persistId: undefined }), { kind: "selection-center", label: "选题中心 · 早八穿搭公式", sourceId: undefined }],
  ])("names %s as the source", (_case, shownTopic, source) => {
    expect(planTopicDraft(shownTopic).change.source).toEqual(source);
  });

  it.each([
    [{ kind: "keyword-analysis", recordId: 7, keyword: "通勤穿搭", field: "titleIdeas", index: 2 }, "来自关键词「通勤穿搭」的分析报告 · 标题选题 · 第 3 项"],
    [{ kind: "keyword-analysis", recordId: 7, keyword: "通勤穿搭", field: "businessIdeas", index: 0 }, "来自关键词「通勤穿搭」的分析报告 · 商业方向 · 第 1 项"],
    [{ kind: "keyword-analysis", recordId: 7, keyword: "通勤穿搭", field: "taskClusters", index: 0 }, "来自关键词「通勤穿搭」的分析报告 · JTBD 任务族 · 第 1 项"],
    [{ kind: "track-report", reportId: 4, reportTitle: "通勤赛道", field: "contentDirection", index: 0 }, "来自赛道报告「通勤赛道」· 内容方向 · 第 1 项"],
    [{ kind: "track-report", reportId: 4, reportTitle: "通勤赛道", field: "actionPlan", index: 1 }, "来自赛道报告「通勤赛道」· 行动步骤 · 第 2 项"],
    [{ kind: "track-report", reportId: 4, reportTitle: "通勤赛道", field: "opportunities", index: 0 }, "来自赛道报告「通勤赛道」· 机会点 · 第 1 项"],
    [{ kind: "manual" }, "用户手动新建"],
  ] as [TopicItem["source"], string][])("sums up the source %j in the AI notes", (source, summary) => {
    const notes = JSON.parse(planTopicDraft(topic({ source })).body.metadata!.ai_notes!);
    expect(notes.source_summary).toBe(summary);
  });
});

describe("openTopicAsDraft", () => {
  const draftPosts = async () => (await service.control.requests({ method: "POST", path: "/v1/drafts" })).filter((request) => request.path === "/v1/drafts");

  it("creates the draft with the topic's context, binds it by number and opens it in the drafts plugin", async () => {
    expect(await openTopicAsDraft(topic(), hooks)).toBe(true);
    const [post] = await draftPosts();
    expect(post?.body).toEqual({
      title: "早八穿搭公式",
      content: "",
      images: [],
      tags: [],
      metadata: {
        topic: { reason: "早八穿搭公式 — 通勤白领", source: "selection-topic:3" },
        keywords: ["通勤", "早八"],
        rationale: "切入痛点：没时间",
        ai_notes: expect.any(String),
        benchmarks: {},
      },
    });
    expect(JSON.parse((post?.body as { metadata: { ai_notes: string } }).metadata.ai_notes)).toEqual({
      demand: { painPoint: "没时间" },
      business: { monetizeAngle: "带货" },
      evidence: { priority: "S" },
      track_report: TRACK_CONTEXT,
      source_summary: "来自赛道报告「通勤赛道」· 行动步骤 · 第 2 项",
    });
    // The bind is not waited for.
    await eventually(() => (service.control.state().topics as { draft_ids: number[] }[])[0]!.draft_ids.length > 0, "the bind");
    const binds = await service.control.requests({ method: "POST", path: "/v1/selection-topics/3/bind-draft" });
    expect(binds.map((request) => request.body)).toEqual([{ draft_id: 1 }]);
    const layout = useWorkspaceLayoutStore.getState();
    expect([layout.pendingDraftId, layout.activeTabId, layout.isOpen]).toEqual(["1", "xhs-drafts", true]);
    expect(toasts.map(({ type, message }) => [type, message])).toEqual([["success", "已开为草稿 · 选题 / 关键词 / 策略 / AI 上下文 已同步"]]);
  });

  it("binds nothing for a topic that is not stored", async () => {
    expect(await openTopicAsDraft(topic({ persistId: undefined, sourceKey: "track-report:4:actionPlan:1" }), hooks)).toBe(true);
    expect((await draftPosts())[0]?.body).toMatchObject({ metadata: { topic: { source: "track-report:4:actionPlan:1" } } });
    expect(await service.control.requests({ path: "/v1/selection-topics/3/bind-draft" })).toEqual([]);
  });

  it("creates nothing when the user says no", async () => {
    answer = false;
    expect(await openTopicAsDraft(topic(), hooks)).toBe(false);
    expect(asked).toHaveLength(1);
    expect(await draftPosts()).toEqual([]);
    expect(useWorkspaceLayoutStore.getState().activeTabId).toBe("selection-center");
  });

  it.each([
    ["a yes", true, 1],
    ["a no", false, 0],
  ])("says the draft is being created only after %s", async (_case, yes, told) => {
    answer = yes;
    const confirmed: number[] = [];
    await openTopicAsDraft(topic(), { ...hooks, onConfirmed: () => confirmed.push(asked.length) });
    // Told after the question, once per yes.
    expect(confirmed).toEqual(Array(told).fill(1));
  });

  it("a failed bind is not the user's problem", async () => {
    service.control.addFault({ route: "POST /v1/selection-topics/3/bind-draft", status: 500 });
    expect(await openTopicAsDraft(topic(), hooks)).toBe(true);
    expect(notices).toEqual([]);
  });

  it.each([
    ["a failure the service reports", { envelope: { success: false, message: "标题重复" } }, "标题重复"],
    ["a failed request", { cutSocket: true }, expect.stringMatching(/^创建草稿失败：.+/)],
  ])("shows %s in the panel and stays", async (_case, fault, message) => {
    service.control.addFault({ route: "POST /v1/drafts", ...fault });
    expect(await openTopicAsDraft(topic(), hooks)).toBe(false);
    expect(notices).toEqual([[message, "error"]]);
    expect(toasts).toEqual([]);
    expect(useWorkspaceLayoutStore.getState().activeTabId).toBe("selection-center");
  });
});
