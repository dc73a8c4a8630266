import { describe, expect, it } from "vitest";

import {
  emptyAgentConfigs,
  mentionResult,
  offersPerAgentInstructions,
  withAgentMessage,
  type ContextFormat,
  type MentionChoices,
} from "./mention-result";

const writer = { id: "r1", name: "写手", icon: "📝" };
const analyst = { id: "r2", name: "分析师", icon: "📊" };

const choices = (overrides: Partial<MentionChoices> = {}): MentionChoices => ({
  contextFormat: "summary",
  customContext: "",
  perAgentInstructions: false,
  entries: emptyAgentConfigs([writer, analyst]),
  hasCurrentGroup: false,
  addToCurrentGroup: true,
  ...overrides,
});

describe("the context format in the result", () => {
  it.each<{ format: ContextFormat; customContext: string | undefined }>([
    { format: "summary", customContext: undefined },
    { format: "structured", customContext: undefined },
    { format: "raw", customContext: undefined },
    { format: "custom", customContext: "上一轮定下的标题" },
  ])("$format carries customContext: $customContext", ({ format, customContext }) => {
    // The same text was typed in every case, as when the user left "custom" for another format.
    const result = mentionResult(choices({ contextFormat: format, customContext: "上一轮定下的标题" }));
    expect(result.contextFormat).toBe(format);
    expect("customContext" in result).toBe(customContext !== undefined);
    expect(result.customContext).toBe(customContext);
  });

  it("custom with nothing typed passes the empty text", () => {
    expect(mentionResult(choices({ contextFormat: "custom" })).customContext).toBe("");
  });
});

describe("per-agent instructions", () => {
  const typed = withAgentMessage(emptyAgentConfigs([writer, analyst]), "r2", "只看数据");

  it("an entry is used exactly when its text is not empty", () => {
    expect(typed.map((entry) => [entry.agent.id, entry.customMessage, entry.useCustomMessage])).toEqual([
      ["r1", "", false],
      ["r2", "只看数据", true],
    ]);
    expect(withAgentMessage(typed, "r2", "")[1]).toMatchObject({ customMessage: "", useCustomMessage: false });
  });

  it.each([
    { case: "on: the entries as typed", on: true, configs: [["r1", "", false], ["r2", "只看数据", true]] },
    { case: "off: every entry empty, whatever was typed", on: false, configs: [["r1", "", false], ["r2", "", false]] },
  ])("$case", ({ on, configs }) => {
    const result = mentionResult(choices({ perAgentInstructions: on, entries: typed }));
    expect(result.agentConfigs.map((entry) => [entry.agent.id, entry.customMessage, entry.useCustomMessage])).toEqual(configs);
  });

  it("one agent is offered no per-agent option and gets an empty instruction", () => {
    expect(offersPerAgentInstructions(1)).toBe(false);
    expect(offersPerAgentInstructions(2)).toBe(true);
    const alone = withAgentMessage(emptyAgentConfigs([writer]), "r1", "旧的指令");
    const result = mentionResult(choices({ perAgentInstructions: true, entries: alone }));
    expect(result.agentConfigs).toEqual([{ agent: writer, customMessage: "", useCustomMessage: false }]);
  });
});

describe("the current group", () => {
  it.each([
    { case: "no group offered: false", hasCurrentGroup: false, chosen: true, joins: false },
    { case: "offered and kept on", hasCurrentGroup: true, chosen: true, joins: true },
    { case: "offered and turned off", hasCurrentGroup: true, chosen: false, joins: false },
  ])("$case", ({ hasCurrentGroup, chosen, joins }) => {
    expect(mentionResult(choices({ hasCurrentGroup, addToCurrentGroup: chosen })).addToCurrentGroup).toBe(joins);
  });
});
