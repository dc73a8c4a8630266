import { describe, expect, it } from "vitest";

import { badgeText, leftToolbarItems, rightToolbarItems } from "./chat-toolbar";

describe("the chat toolbar", () => {
  it.each<[string, Parameters<typeof leftToolbarItems>[0], string[], boolean]>([
    ["idle", { hasPicks: false, recording: false, recognising: false }, ["提及", "图片", "表情", "语音输入 (长按空格)"], false],
    ["with picks, recording", { hasPicks: true, recording: true, recognising: false }, ["提及", "图片", "表情", "松开结束"], true],
    ["recognising", { hasPicks: false, recording: false, recognising: true }, ["提及", "图片", "表情", "识别中..."], false],
  ])("left items %s", (_name, state, labels, picksActive) => {
    const items = leftToolbarItems(state);
    expect(items.map((item) => item.label)).toEqual(labels);
    expect(items[1]?.active).toBe(picksActive);
    expect(items[3]?.active ?? false).toBe(state.recording);
    expect(items[3]?.busy ?? false).toBe(state.recognising);
  });

  it.each<[string, Parameters<typeof rightToolbarItems>[0], string[]]>([
    ["nothing to open or save", { showSave: false }, []],
    ["the gallery and saving", { galleryCount: 3, showSave: true }, ["图片画廊", "保存对话"]],
  ])("right items: %s", (_name, options, labels) => {
    expect(rightToolbarItems(options).map((item) => item.label)).toEqual(labels);
  });

  it.each([
    [1, "1"],
    [99, "99"],
    [100, "99+"],
  ])("badge of %i is %s", (count, text) => {
    expect(badgeText(count)).toBe(text);
  });
});
