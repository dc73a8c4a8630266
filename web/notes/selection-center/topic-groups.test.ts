// The list's groups and order, and the line above them.
import { describe, expect, it } from "vitest";

import type { TopicItem, TopicSource } from "../topics/topic-item";
import { groupTopics, listSummary } from "./topic-groups";

const topic = (id: string, fields: { status?: string; priority?: string; at?: string; source?: TopicSource } = {}): TopicItem => ({
  id,
  sourceKey: "",
  source: fields.source ?? { kind: "manual" },
  title: id,
  demand: {},
  business: {},
  content: {},
  evidence: fields.priority ? { priority: fields.priority } : {},
  analysisContext: {},
  status: fields.status,
  sourceCreatedAt: fields.at,
});

const shape = (topics: TopicItem[]) => groupTopics(topics).map((group) => [group.title, group.topics.map((entry) => entry.id)]);

describe("groupTopics", () => {
  it("puts the groups in their order, hides empty ones and leaves out unknown statuses", () => {
    expect(
      shape([
        topic("ignored", { status: "ignored" }),
        topic("odd", { status: "archived" }),
        topic("no status"),
        topic("draft", { status: "draft" }),
        topic("doing", { status: "in_progress" }),
      ]),
    ).toEqual([
      ["进行中", ["doing"]],
      ["待启动", ["no status", "draft"]],
      ["已忽略", ["ignored"]],
    ]);
  });

  it("orders by priority S, A, B, the rest, then the newer source first with a missing time as 0", () => {
    expect(
      shape([
        topic("B", { priority: "B", at: "2026-03-09T00:00:00Z" }),
        topic("none", { at: "2026-03-10T00:00:00Z" }),
        topic("S old", { priority: "S", at: "2026-01-01T00:00:00Z" }),
        topic("A", { priority: "A" }),
        topic("S no time", { priority: "S" }),
        topic("S new", { priority: "S", at: "2026-03-01T00:00:00Z" }),
        topic("C", { priority: "C", at: "2026-03-11T00:00:00Z" }),
      ]),
    ).toEqual([["待启动", ["S new", "S old", "S no time", "A", "B", "C", "none"]]]);
  });
});

describe("listSummary", () => {
  const analysis = (recordId: number): TopicSource => ({ kind: "keyword-analysis", recordId, keyword: "k", field: "titleIdeas", index: 0 });
  const report = (reportId: number): TopicSource => ({ kind: "track-report", reportId, reportTitle: "r", field: "contentDirection", index: 0 });

  it.each([
    ["only manual topics", [{ kind: "manual" }], "共 1 个选题"],
    ["analyses and reports", [analysis(1), analysis(1), analysis(2), report(9), { kind: "manual" }], "共 5 个选题 · 来自 2 个关键词分析 + 1 份赛道报告"],
    ["analyses only", [analysis(1)], "共 1 个选题 · 来自 1 个关键词分析"],
    ["reports only", [report(9), report(8)], "共 2 个选题 · 来自 2 份赛道报告"],
  ] as [string, TopicSource[], string][])("with %s reads %j", (_case, sources, text) => {
    expect(listSummary(groupTopics(sources.map((source, i) => topic(`t${i}`, { source }))))).toBe(text);
  });
});
