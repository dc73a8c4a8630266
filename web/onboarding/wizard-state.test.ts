import { describe, expect, it } from "vitest";

import type { ProfileExtraction } from "./extract-profile";
import { currentStep, initialWizardState, wizardReducer, type WizardAction, type WizardPhase, type WizardState } from "./wizard-state";

const extraction: ProfileExtraction = {
  summary: "精品小团游",
  structuredFacts: { what: "7 日小包团", how: "小红书引流私信成交", scale: "8 人以内" },
  searchSeeds: ["云南旅游"],
  analysisAngles: [],
  missingContext: [],
};

const run = (state: WizardState, ...actions: WizardAction[]) => actions.reduce(wizardReducer, state);

describe("choosing a category", () => {
  const described = run(
    initialWizardState,
    { type: "choose-category", category: "local" },
    { type: "set-name", name: "巷子咖啡" },
    { type: "set-answer", key: "mainBusiness", answer: "精品咖啡" },
    { type: "set-description", description: "巷子里的小店" },
    { type: "extract-succeeded", extraction },
    { type: "back-to-describe" },
    { type: "back-to-categories" },
  );

  it.each<[string, "local" | "content", object]>([
    ["the same one again keeps the answers and the reading", "local", { answers: { mainBusiness: "精品咖啡" }, extraction }],
    ["another one clears the answers and the reading", "content", { answers: {}, extraction: null }],
  ])("%s", (_case, category, kept) => {
    expect(run(described, { type: "choose-category", category })).toEqual({
      ...described,
      phase: "step2",
      category,
      name: "巷子咖啡",
      description: "巷子里的小店",
      ...kept,
    });
  });
});

describe("moving between phases", () => {
  const inStep2 = run(initialWizardState, { type: "choose-category", category: "physical" });

  it.each<[string, WizardState, WizardAction[], Partial<WizardState>]>([
    ["an extraction clears the old error", { ...inStep2, error: "旧错误" }, [{ type: "extract-started" }], { phase: "extracting", error: "" }],
    ["a failed extraction shows its message", inStep2, [{ type: "extract-started" }, { type: "extract-failed", message: "AI 分析失败" }], { phase: "error", error: "AI 分析失败" }],
    ["retry without a reading goes back to describing", inStep2, [{ type: "extract-failed", message: "x" }, { type: "retry" }], { phase: "step2", error: "" }],
    [
      "retry after a failed save goes back to refining",
      inStep2,
      [{ type: "extract-succeeded", extraction }, { type: "save-started" }, { type: "save-failed", message: "保存失败" }, { type: "retry" }],
      { phase: "step3", error: "", extraction },
    ],
    ["返回修改 keeps the reading", inStep2, [{ type: "extract-succeeded", extraction }, { type: "back-to-describe" }], { phase: "step2", extraction }],
  ])("%s", (_case, start, actions, expected) => {
    expect(run(start, ...actions)).toMatchObject(expected);
  });

  it("edits change the reading only", () => {
    const edited = run(
      inStep2,
      { type: "extract-succeeded", extraction },
      { type: "set-summary", summary: "新定位" },
      { type: "set-fact", fact: "how", text: "私域成交" },
      { type: "set-seeds", seeds: ["大理", "丽江"] },
    );
    expect(edited.extraction).toEqual({
      ...extraction,
      summary: "新定位",
      structuredFacts: { ...extraction.structuredFacts, how: "私域成交" },
      searchSeeds: ["大理", "丽江"],
    });
  });
});

describe("the current step", () => {
  it.each<[WizardPhase, 1 | 2 | 3]>([
    ["step1", 1],
    ["error", 1],
    ["step2", 2],
    ["extracting", 2],
    ["step3", 3],
    ["saving", 3],
  ])("%s marks step %i", (phase, step) => {
    expect(currentStep(phase)).toBe(step);
  });
});
