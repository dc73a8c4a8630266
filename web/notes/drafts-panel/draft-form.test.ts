import { describe, expect, it } from "vitest";

import type { EditorDraft } from "../editor-draft";
import { type FormState, editedMetadataKeys, formOf, isFormDirty, isFormEmpty, rebaseForm, topicFromInput, withEditedKeys } from "./draft-form";

const draft = (overrides: Partial<EditorDraft> = {}): EditorDraft => ({
  id: "7",
  title: "旧标题",
  content: "旧正文",
  images: [],
  tags: ["穿搭"],
  status: "draft",
  metadata: { topic: { reason: "选题", source: "selection-topic:3" } },
  createdAt: 1,
  updatedAt: 1,
  ...overrides,
});

const editing = (base: EditorDraft, change: Partial<FormState["form"]>): FormState => ({ base, form: { ...formOf(base), ...change } });

describe("rebaseForm: a newer object of the open draft", () => {
  const threads = { agentThreads: { writer: { threads: ["s1"], activeThreadId: "s1" } } };
  it.each([
    ["a clean form takes everything new", {}, { title: "新标题", metadata: { ...draft().metadata, ...threads } }, { title: "新标题", metadata: { ...draft().metadata, ...threads } }],
    ["typed text survives a metadata patch", { title: "我打的", content: "我的正文" }, { metadata: { ...draft().metadata, ...threads } }, { title: "我打的", content: "我的正文", metadata: { ...draft().metadata, ...threads } }],
    ["the user's metadata key stays, the agent's key comes in", { metadata: { topic: { reason: "改过的" } } }, { metadata: { ...draft().metadata, ...threads } }, { metadata: { topic: { reason: "改过的" }, ...threads } }],
    ["a key the user removed stays removed", { metadata: {} }, { metadata: { ...draft().metadata, rationale: "AI 写的" } }, { metadata: { rationale: "AI 写的" } }],
    ["untouched fields follow the newer object", { title: "我打的" }, { content: "AI 改的正文", tags: ["新话题"] }, { title: "我打的", content: "AI 改的正文", tags: ["新话题"] }],
  ])("%s", (_case, change, newer, expected) => {
    const base = draft();
    const next = rebaseForm(editing(base, change), draft({ ...newer, updatedAt: 2 }));
    expect(next.form).toEqual({ ...formOf(base), ...newer, ...expected });
    expect(next.base.updatedAt).toBe(2);
  });

  it("a save answered after newer edits keeps them, and they stay unsaved", () => {
    const base = draft();
    const savedTitle = editing(base, { title: "第一版" });
    const typedOn = { ...savedTitle, form: { ...savedTitle.form, title: "第二版" } };
    const next = rebaseForm(typedOn, draft({ title: "第一版", updatedAt: 2 }));
    expect(next.form.title).toBe("第二版");
    expect(isFormDirty(next)).toBe(true);
    expect(isFormDirty(rebaseForm(savedTitle, draft({ title: "第一版", updatedAt: 2 })))).toBe(false);
  });
});

describe("metadata a save sends", () => {
  it.each([
    ["no edits: the newest stored metadata", {}, {}, { a: 1, extra: { x: 1 } }, { a: 1, extra: { x: 1 } }],
    ["an edited key on top", { rationale: "旧" }, { rationale: "新" }, { rationale: "旧", extra: { x: 1 } }, { rationale: "新", extra: { x: 1 } }],
    ["a removed key removed", { topic: { reason: "r" } }, {}, { topic: { reason: "r" }, extra: { x: 1 } }, { extra: { x: 1 } }],
  ])("%s", (_case, before, after, stored, expected) => {
    expect(withEditedKeys(stored, before, after)).toEqual(expected);
  });

  it("edited keys compare values, not object identity", () => {
    expect(editedMetadataKeys({ keywords: ["a"] }, { keywords: ["a"] })).toEqual([]);
    expect(editedMetadataKeys({ keywords: ["a"] }, { keywords: ["a", "b"], rationale: "x" })).toEqual(["keywords", "rationale"]);
  });
});

describe("small form rules", () => {
  it.each([
    ["  ", "", [], [], true],
    ["t", "", [], [], false],
    ["", " \n", ["x"], [], false],
    ["", "", [], ["a.png"], false],
  ])("title %j body %j tags %j images %j: empty %s", (title, content, tags, images, empty) => {
    expect(isFormEmpty({ title, content, tags, images })).toBe(empty);
  });

  it.each([
    ["  #穿搭 ", [], "穿搭"],
    ["##早八", [], "早八"],
    ["   ", [], null],
    ["#", [], null],
    ["穿搭", ["穿搭"], null],
  ])("topic input %j with %j adds %j", (input, present, topic) => {
    expect(topicFromInput(input, present)).toBe(topic);
  });
});
