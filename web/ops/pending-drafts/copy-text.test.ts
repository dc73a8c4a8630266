import { describe, expect, it } from "vitest";

import { type CopyableDraft, draftCopyText } from "./copy-text";

describe("draftCopyText", () => {
  it.each<[string, CopyableDraft, string]>([
    ["title, body and topics", { title: "早八通勤穿搭", content: "三套十分钟出门的搭配。", tags: ["穿搭", "通勤"] }, "早八通勤穿搭\n\n三套十分钟出门的搭配。\n\n#穿搭 #通勤"],
    ["no topics", { title: "早八通勤穿搭", content: "三套搭配。", tags: [] }, "早八通勤穿搭\n\n三套搭配。"],
    ["no title", { title: "", content: "三套搭配。", tags: ["穿搭"] }, "三套搭配。\n\n#穿搭"],
    ["no body", { title: "早八通勤穿搭", content: "  \n ", tags: ["穿搭"] }, "早八通勤穿搭\n\n#穿搭"],
    ["only topics", { title: null, content: undefined, tags: ["穿搭"] }, "#穿搭"],
    ["nothing", { title: "", content: "", tags: null }, ""],
    ["a body of several paragraphs keeps them", { title: "T", content: "第一段\n\n第二段\n", tags: [] }, "T\n\n第一段\n\n第二段"],
    ["topics typed with their # and blank ones", { title: "T", content: "B", tags: ["#穿搭", " ", "通勤"] }, "T\n\nB\n\n#穿搭 #通勤"],
  ])("%s", (_case, draft, expected) => {
    expect(draftCopyText(draft)).toBe(expected);
  });
});
