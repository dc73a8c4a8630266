// How a change waiting for confirmation reads: its target, and each kind of value.
import { describe, expect, it } from "vitest";

import { commitTargetText, commitValues, commitValueText } from "./commit-change";

describe("commitValueText", () => {
  it.each([
    ["nothing", undefined, "(空)"],
    ["null", null, "(空)"],
    ["a text", "标题: 早八", "标题: 早八"],
    ["a number", 42, "42"],
    ["a flag", false, "false"],
    ["a list of texts", ["通勤", "早八"], "通勤 · 早八"],
    ["a mixed list", ["a", 1], '[\n  "a",\n  1\n]'],
    ["an object", { hook: "痛点" }, '{\n  "hook": "痛点"\n}'],
  ])("shows %s as %j", (_case, value, text) => {
    expect(commitValueText(value)).toBe(text);
  });
});

describe("commitTargetText", () => {
  it.each([
    [{ entity: "draft" }, "@draft"],
    [{ entity: "topic", entityId: 3 }, "@topic#3"],
    [{ entity: "topic", entityId: 3, field: "status" }, "@topic#3.status"],
    [{ entity: "topic", field: "title" }, "@topic.title"],
  ])("writes %j as %s", (target, text) => {
    expect(commitTargetText(target)).toBe(text);
  });
});

describe("commitValues", () => {
  it.each([
    ["delete", [{ value: "旧" }]],
    ["create", [{ value: "新" }]],
    ["link", [{ value: "新" }]],
    [
      "update",
      [
        { caption: "当前", value: "旧" },
        { caption: "改为", value: "新" },
      ],
    ],
  ] as const)("a %s change shows %j", (kind, values) => {
    expect(commitValues({ kind, before: "旧", after: "新" })).toEqual(values);
  });
});
