import { describe, expect, it } from "vitest";

import { analysisRequest, analysisToast, batchLabel, singleNoteLabel } from "./hand-off";

describe("what the library hands on", () => {
  it("asks the workbench's AI about what was sunk, with both counts", () => {
    expect(analysisRequest(2, 5)).toBe(
      "帮我分析这篇笔记沉淀的 2 位对标博主 + 5 篇对标笔记, 优先查本地已采集的笔记缓存 (毫秒级出结果, 别去实时拉小红书), 看他们标题、开头、段落结构、互动钩子上的共性套路, 给我 3 个针对这篇笔记可借鉴的具体方案, 分析完把结论沉淀到笔记备忘.",
    );
  });

  it.each([
    [true, "已新建草稿 · 3 篇对标已加入, AI 分析中"],
    [false, "已加入现有草稿 · 3 篇对标, AI 分析中"],
  ])("a new draft %s: %s", (isNewDraft, expected) => expect(analysisToast({ isNewDraft, noteIds: ["a", "b", "c"] })).toBe(expected));

  it.each([
    [{ id: "n1", noteId: "n1", title: "夏日穿搭" }, "爆款 · 夏日穿搭"],
    [{ id: "n1", noteId: "n1", title: "" }, "爆款 · n1"],
  ])("labels one note %j", (note, expected) => expect(singleNoteLabel(note as never)).toBe(expected));

  it("labels a batch", () => expect(batchLabel(4)).toBe("爆款批量 · 4 篇"));
});
