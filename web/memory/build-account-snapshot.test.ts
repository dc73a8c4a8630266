import { describe, expect, it } from "vitest";

import type { BloggerProfileData } from "../lib/xiaohongshu-api";
import { buildAccountSnapshot, fanStage, formatCount } from "./build-account-snapshot";

const NOW = new Date("2025-03-02T23:30:00Z");

describe("counts and stages", () => {
  it.each([
    [0, "0", "启动期"],
    [-5, "0", "启动期"],
    [999, "999", "启动期"],
    [1_000, "1,000", "流量期"],
    [9_999, "9,999", "流量期"],
    [12_345, "1.2万", "成长期"],
    [99_999, "10.0万", "成长期"],
    [100_000, "10万", "稳定期"],
    [1_234_567, "123万", "稳定期"],
  ])("%d fans read %s, %s", (fans, text, stage) => {
    expect(formatCount(fans)).toBe(text);
    expect(fanStage(fans)).toBe(stage);
  });

  it.each([[Number.NaN], [Number.POSITIVE_INFINITY], ["abc"], [undefined]])("%s reads 0", (value) => {
    expect(formatCount(value)).toBe("0");
  });
});

describe("buildAccountSnapshot", () => {
  const profile = (fields: Partial<BloggerProfileData>): BloggerProfileData => ({ interactions: { fans: 12_345, follows: 88, likes: 230_000 }, ...fields });

  it("writes one block per account, the missing profile noted, and the date in UTC", () => {
    const text = buildAccountSnapshot(
      [
        { userId: "5f00000000000000000000a1", nickname: "主号", redId: "9527", note: "备注不用" },
        { userId: "5f00000000000000000000a2", nickname: "", note: "  旅行小号  " },
      ],
      { "5f00000000000000000000a1": profile({ description: "  云南慢旅行  " }) },
      NOW,
    );
    expect(text).toBe(
      [
        "### 我的账号",
        "",
        "#### 小红书 @主号",
        "- 小红书号：9527",
        "- 粉丝：1.2万（**成长期** · <1k 启动 / 1k-10k 流量 / 10k-100k 成长 / 100k+ 稳定）",
        "- 关注 88 · 累计获赞与收藏 23万",
        "- 主页定位：云南慢旅行",
        "- 历史爆款 / 发布频率：（待手动补充）",
        "",
        "#### 小红书 @5f00000000000000000000a2",
        "- 粉丝 / 互动数据：（未采集账号档案，去 Dashboard / 博主资产库点该账号刷新一次）",
        "- 主页定位：旅行小号",
        "- 历史爆款 / 发布频率：（待手动补充）",
        "",
        "> 自动生成于 2025-03-02 · 来源：博主管理「我的账号」标签 + 已采集的账号档案缓存.",
        "> 内容可手动修改; 重新点 ✨ 同步会全量覆盖.",
      ].join("\n"),
    );
  });

  it.each([
    ["the profile's description", { description: "主页简介" }, "备注", "- 主页定位：主页简介"],
    ["the account's note when the description is blank", { description: "   " }, "备注", "- 主页定位：备注"],
    ["a placeholder when both are blank", {}, " ", "- 主页定位：（待补充）"],
  ])("takes %s", (_case, fields, note, line) => {
    const text = buildAccountSnapshot([{ userId: "u1", nickname: "号", note }], { u1: profile(fields) }, NOW);
    expect(text.split("\n")).toContain(line);
  });

  it("counts missing interactions as 0", () => {
    const text = buildAccountSnapshot([{ userId: "u1", nickname: "新号" }], { u1: {} }, NOW);
    expect(text.split("\n").slice(3, 5)).toEqual([
      "- 粉丝：0（**启动期** · <1k 启动 / 1k-10k 流量 / 10k-100k 成长 / 100k+ 稳定）",
      "- 关注 0 · 累计获赞与收藏 0",
    ]);
  });
});
