import { describe, expect, it } from "vitest";

import type { BloggerProfileStatus, QueriedUser } from "../../../lib/xiaohongshu-api";
import { profileStatusOf, type ProfileStatus, readTags, type SortKey, visibleRows } from "./library-rows";

const MINE = { id: 1, name: "我的账号", color: "#8b5cf6", builtin: true };
const RIVAL = { id: 2, name: "竞品", color: "#ef4444" };
const FRIEND = { id: 3, name: "同行", color: "#22c55e" };

const row = (user_id: string, fields: Partial<QueriedUser> = {}): QueriedUser =>
  ({ user_id, nickname: "", red_id: "", fans: 0, interactions: 0, queried_count: 0, last_queried_at: "", tags: [], ...fields }) as QueriedUser;

const ROWS = [
  row("a1", { nickname: "Lemon 柠檬", red_id: "9501", fans: 300, interactions: 50, queried_count: 1, last_queried_at: "2025-06-01T08:00:00Z", tags: [RIVAL, FRIEND] }),
  row("b2", { nickname: "小鹿穿搭", red_id: "lemon88", fans: 900, interactions: 10, queried_count: 4, last_queried_at: "2025-06-03T08:00:00Z", tags: [RIVAL] }),
  row("c3", { nickname: "阿木", red_id: "7700", fans: 100, interactions: 900, queried_count: 2, last_queried_at: "2025-05-20T08:00:00Z", tags: JSON.stringify([MINE, FRIEND]) as never }),
  row("LEMONID", { nickname: "路人", fans: 500, interactions: 70, queried_count: 3, last_queried_at: "2025-06-02T08:00:00Z", tags: "{broken" as never }),
];

const NONE: ReadonlyMap<string, ProfileStatus> = new Map();
const ids = (rows: QueriedUser[]) => rows.map((item) => item.user_id);
const shown = (search: string, tagIds: string[] = [], sort: SortKey = "fans", statuses = NONE) => ids(visibleRows(ROWS, { search, tagIds: new Set(tagIds) }, sort, statuses));

describe("visibleRows", () => {
  it.each<[string, string, string[], string[]]>([
    ["no search shows everyone", "", [], ["b2", "LEMONID", "a1", "c3"]],
    ["the nickname, the red id and the user id match, whatever the case", "  LEMON ", [], ["b2", "LEMONID", "a1"]],
    ["a red id", "7700", [], ["c3"]],
    ["nothing matches", "不存在", [], []],
    ["one tag", "", ["3"], ["a1", "c3"]],
    ["two tags: only bloggers with both", "", ["2", "3"], ["a1"]],
    ["a tag read from stored JSON text", "", ["1"], ["c3"]],
    ["tags that do not parse count as none", "路人", ["2"], []],
    ["search and tags together", "lemon", ["2"], ["b2", "a1"]],
  ])("%s", (_name, search, tagIds, expected) => {
    expect(shown(search, tagIds)).toEqual(expected);
  });

  it.each<[SortKey, string[]]>([
    ["fans", ["b2", "LEMONID", "a1", "c3"]],
    ["interactions", ["c3", "LEMONID", "a1", "b2"]],
    ["queried_count", ["b2", "LEMONID", "c3", "a1"]],
    ["last_queried_at", ["b2", "LEMONID", "a1", "c3"]],
  ])("sorts by %s", (sort, expected) => {
    expect(shown("", [], sort)).toEqual(expected);
  });

  it("puts rows without a ready profile first, then by fans", () => {
    const statuses = new Map<string, ProfileStatus>([
      ["b2", { state: "ready", analyzedAt: "2025-06-01" }],
      ["a1", { state: "failed", error: "超时" }],
      ["LEMONID", { state: "ready", analyzedAt: "2025-06-01" }],
    ]);
    expect(shown("", [], "unanalyzed_first", statuses)).toEqual(["a1", "c3", "b2", "LEMONID"]);
  });
});

describe("profileStatusOf", () => {
  it.each<[string, BloggerProfileStatus | undefined, ProfileStatus]>([
    ["no row", undefined, { state: "unanalyzed" }],
    ["a row without anything", { user_id: "a", analyzed_at: null, last_error: null }, { state: "unanalyzed" }],
    ["analysed", { user_id: "a", analyzed_at: "2025-06-01 10:00:00" }, { state: "ready", analyzedAt: "2025-06-01 10:00:00" }],
    ["an error wins over an older analysis", { user_id: "a", analyzed_at: "2025-06-01", last_error: "模型超时" }, { state: "failed", error: "模型超时" }],
    ["an empty error is none", { user_id: "a", last_error: "" }, { state: "unanalyzed" }],
  ])("%s", (_name, status, expected) => {
    expect(profileStatusOf(status)).toEqual(expected);
  });
});

describe("readTags", () => {
  it.each<[string, unknown, number[]]>([
    ["a list", [MINE, RIVAL], [1, 2]],
    ["JSON text", JSON.stringify([RIVAL]), [2]],
    ["text that does not parse", "[{", []],
    ["a JSON object, not a list", JSON.stringify(RIVAL), []],
    ["entries without id or name are dropped", [RIVAL, { id: 9 }, { name: "x" }, null, "竞品"], [2]],
    ["nothing", null, []],
  ])("%s", (_name, value, expected) => {
    expect(readTags(value).map((tag) => tag.id)).toEqual(expected);
  });
});
