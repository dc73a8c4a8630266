import { describe, expect, it } from "vitest";

import { operatingSubject } from "./operating-subject";

describe("operatingSubject", () => {
  it.each<[string, unknown, string | null]>([
    ["plain text", "国货护肤品店铺", "国货护肤品店铺"],
    ["bold", "**国货护肤**品店铺", "国货护肤品店铺"],
    ["bold with underscores", "__国货__护肤", "国货护肤"],
    ["italic", "*面向* _学生党_ 的护肤", "面向 学生党 的护肤"],
    ["code", "主营 `SKU-01` 系列", "主营 SKU-01 系列"],
    ["marks together", "***云南*** `小包团`", "云南 小包团"],
    ["underscores inside a word stay", "shop_name_cn 官方店", "shop_name_cn 官方店"],
    ["the first line with text", "\n  \n云南小包团\n面向 25-35 岁城市女性", "云南小包团"],
    ["a line of marks only is skipped", "** **\n``\n云南小包团", "云南小包团"],
    ["Windows line ends", "云南小包团\r\n第二行", "云南小包团"],
    ["60 characters stay whole", "团".repeat(60), "团".repeat(60)],
    ["longer is cut to 60 with an ellipsis", `${"团".repeat(60)}多出来的`, `${"团".repeat(60)}…`],
    ["the marks do not count toward the 60", `**${"团".repeat(59)}**好`, `${"团".repeat(59)}好`],
    ["empty", "", null],
    ["blank lines only", " \n\t\n", null],
    ["marks only", "** **", null],
    ["missing", undefined, null],
  ])("%s", (_case, subject, expected) => {
    expect(operatingSubject(subject)).toBe(expected);
  });
});
