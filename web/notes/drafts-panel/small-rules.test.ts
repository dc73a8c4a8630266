import { afterEach, describe, expect, it } from "vitest";

import type { EditorDraft } from "../editor-draft";
import { formOf } from "./draft-form";
import { followSelection, putDraft } from "./follow-selection";
import { forgetAllForms, moveForm, recallForm, rememberForm } from "./form-memory";
import { revisionTimeAgo } from "./revision-time";

const draft = (id: string, updatedAt = 1, title = ""): EditorDraft => ({
  id, title, content: "", images: [], tags: [], status: "draft", metadata: {}, createdAt: 1, updatedAt,
});

describe("revisionTimeAgo", () => {
  const now = Date.parse("2026-03-10T12:00:00Z");
  it.each([
    ["2026-03-10T11:59:30Z", "刚刚"],
    ["2026-03-10T11:58:00Z", "2 分钟前"],
    ["2026-03-10T09:00:00Z", "3 小时前"],
    ["2026-03-05T12:00:00Z", "5 天前"],
    ["2026-02-08T12:00:01Z", "29 天前"],
    ["not a time", "not a time"],
  ])("%s → %s", (createdAt, text) => {
    expect(revisionTimeAgo(createdAt, now)).toBe(text);
  });

  it("30 days or more is the local date", () => {
    expect(revisionTimeAgo("2026-01-01T12:00:00Z", now)).toBe(new Date("2026-01-01T12:00:00Z").toLocaleDateString());
  });
});

describe("followSelection", () => {
  const open = draft("5", 10);
  it.each([
    ["not in the list: kept", [draft("6", 20)], {}, open],
    ["an older copy: kept", [draft("5", 9)], {}, open],
    ["a newer copy: followed", [draft("5", 11, "新")], {}, draft("5", 11, "新")],
    ["the same time, another object: followed", [draft("5", 10, "补丁")], {}, draft("5", 10, "补丁")],
  ])("%s", (_case, list, replaced, expected) => {
    expect(followSelection(open, list, replaced)).toEqual(expected);
  });

  it("an unsaved draft follows the draft it was created as", () => {
    const created = draft("9", 1, "已创建");
    expect(followSelection(draft("new-1"), [created], { "new-1": "9" })).toBe(created);
  });

  it("putDraft replaces in place, or puts a created draft at the top in place of its unsaved entry", () => {
    expect(putDraft([draft("1"), draft("2")], draft("2", 5, "x")).map((entry) => [entry.id, entry.title])).toEqual([["1", ""], ["2", "x"]]);
    expect(putDraft([draft("1"), draft("new-3")], draft("4"), "new-3").map((entry) => entry.id)).toEqual(["4", "1"]);
  });
});

describe("form memory", () => {
  afterEach(forgetAllForms);
  it("keeps a form per draft and moves it with a created draft", () => {
    const state = { form: { ...formOf(draft("new-1")), title: "未保存" }, base: draft("new-1") };
    rememberForm("new-1", state);
    rememberForm("2", { form: formOf(draft("2")), base: draft("2") });
    moveForm("new-1", "8");
    expect(recallForm("new-1")).toBeUndefined();
    expect(recallForm("8")).toBe(state);
    expect(recallForm("2")?.base.id).toBe("2");
  });
});
