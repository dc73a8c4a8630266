import { describe, expect, it } from "vitest";

import type { QueriedUser } from "../../lib/xiaohongshu-api";
import { manualBenchmark, type PickableNote, pickableBloggers, pickableNotes, pickedBlogger, pickedNote, pickerEmptyText } from "./benchmark-picks";

const user = (user_id: string, nickname: string) => ({ user_id, nickname }) as QueriedUser;
const note = (noteId: string, title: string): PickableNote => ({ noteId, title, cover: "", likes: 0, author: "" });

describe("what the picker offers", () => {
  const users = [user("5f00A1", "小鹿穿搭"), user("5f00a2", "Lemon 柠檬"), user("5f00a3", "阿木")];
  const notes = [note("64a1", "夏日通勤 OOTD"), note("64a2", "平价护肤"), note("64a3", "通勤西装")];

  it.each([
    ["everything not added", new Set(["5f00A1"]), "", ["5f00a2", "5f00a3"]],
    ["a nickname in another case", new Set<string>(), "lemon", ["5f00a2"]],
    ["a user id in another case", new Set<string>(), "5F00A", ["5f00A1", "5f00a2", "5f00a3"]],
    ["a search with blanks around it", new Set<string>(), "  阿木 ", ["5f00a3"]],
    ["a match that is already added", new Set(["5f00a2"]), "LEMON", []],
  ])("bloggers: %s", (_case, added, search, ids) => {
    expect(pickableBloggers(users, added, search).shown.map((shown) => shown.user_id)).toEqual(ids);
  });

  it.each([
    ["a title in another case", new Set<string>(), "ootd", ["64a1"]],
    ["a part of several titles", new Set(["64a1"]), "通勤", ["64a3"]],
    // Notes are searched by title only.
    ["a note id", new Set<string>(), "64a2", []],
  ])("notes: %s", (_case, added, search, ids) => {
    expect(pickableNotes(notes, added, search).shown.map((shown) => shown.noteId)).toEqual(ids);
  });

  it.each([
    ["blogger", [], new Set<string>(), "", "博主管理还没采集过博主, 用下面手动粘 ID 加"],
    ["blogger", users, new Set(users.map((each) => each.user_id)), "", "已采集博主全部加完了"],
    ["blogger", users, new Set(users.map((each) => each.user_id)), "nobody", "已采集博主全部加完了"],
    ["blogger", users, new Set<string>(), "nobody", "没匹配的博主"],
    ["blogger", users, new Set<string>(), "", null],
  ] as const)("an empty %s list: %j", (kind, all, added, search, text) => {
    expect(pickerEmptyText(kind, pickableBloggers(all, added, search))).toBe(text);
  });

  it.each([
    [[], new Set<string>(), "", "爆款库还没采集过笔记, 用下面手动粘 ID 加"],
    [notes, new Set(notes.map((each) => each.noteId)), "", "已采集笔记全部加完了"],
    [notes, new Set<string>(), "露营", "没匹配的笔记"],
  ] as const)("an empty note list: %j", (all, added, search, text) => {
    expect(pickerEmptyText("note", pickableNotes(all, added, search))).toBe(text);
  });
});

describe("the reference each way of adding writes", () => {
  it.each([
    [
      "a picked blogger with a reason",
      pickedBlogger(user("5f00000000000000000000a2", "Lemon 柠檬"), " 封面风格 "),
      { ref_kind: "blogger", ref_id: "5f00000000000000000000a2", label: "Lemon 柠檬", rationale: "封面风格", added_by: "manual" },
      "已加入对标 · Lemon 柠檬",
    ],
    [
      "a picked blogger without a nickname or reason",
      pickedBlogger(user("5f00000000000000000000a2", ""), "  "),
      { ref_kind: "blogger", ref_id: "5f00000000000000000000a2", label: "", rationale: "从博主管理加入", added_by: "manual" },
      "已加入对标 · 5f000000",
    ],
    [
      "a picked note with a long title",
      pickedNote(note("64a000000000000000000001", "夏日通勤穿搭分享一周不重样的秘密"), ""),
      { ref_kind: "note", ref_id: "64a000000000000000000001", label: "夏日通勤穿搭分享一周不重样的秘密", rationale: "从爆款库加入", added_by: "manual" },
      "已加入对标 · 夏日通勤穿搭分享一周不重",
    ],
    [
      "a picked note without a title",
      pickedNote(note("64a000000000000000000001", ""), "封面"),
      { ref_kind: "note", ref_id: "64a000000000000000000001", label: "", rationale: "封面", added_by: "manual" },
      "已加入对标 · 64a000000000",
    ],
    [
      "a pasted blogger id",
      manualBenchmark("blogger", "  5f00000000000000000000ff ", ""),
      { ref_kind: "blogger", ref_id: "5f00000000000000000000ff", rationale: "沉浸式手动加入", added_by: "manual" },
      "已加入对标 · 博主 5f0000000000",
    ],
    [
      "a pasted note id with a reason",
      manualBenchmark("note", "6500aaaabbbbccccdddd", "开头钩子"),
      { ref_kind: "note", ref_id: "6500aaaabbbbccccdddd", rationale: "开头钩子", added_by: "manual" },
      "已加入对标 · 笔记 6500aaaabbbb",
    ],
  ])("%s", (_case, addition, body, added) => {
    expect(addition).toEqual({ body, added });
  });

  it.each([
    ["blogger", "", "输入博主 userId"],
    ["note", "   ", "输入笔记 noteId"],
  ] as const)("a pasted %s id that is empty warns", (kind, id, warning) => {
    expect(manualBenchmark(kind, id, "理由")).toEqual({ warning });
  });
});
