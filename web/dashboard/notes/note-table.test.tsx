import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";

import { mapTrendingItem } from "../../lib/xiaohongshu-api";
import { topNoteRows, type TableNote } from "./note-rows";
import { NoteTable } from "./note-table";

afterEach(cleanup);

const note = (key: string, fields: Partial<TableNote>): TableNote => ({
  key, noteId: key, xsecToken: "", title: key, cover: "", type: "image", likes: 0, collects: 0, comments: 0, shares: 0, tags: [], author: "", fans: 0,
  item: mapTrendingItem({ note_id: key }), ...fields,
});

const nothing = () => {};

function rows() {
  const body = document.querySelector("[data-rows]") as HTMLElement;
  return within(body)
    .getAllByRole("row")
    .map((row) => within(row).getAllByRole("cell").map((cell) => cell.textContent));
}

describe("the note table", () => {
  it("writes — where a figure has nothing to divide by, and — in 操作 without agents", () => {
    render(
      <NoteTable
        label="我的笔记"
        notes={[note("没粉丝", { likes: 100, collects: 40, comments: 12, shares: 3 }), note("没点赞", { comments: 2 })]}
        canSend={false}
        onOpen={nothing}
        onSend={nothing}
      />,
    );
    expect(rows()).toEqual([
      ["1", "", "没粉丝", "200", "100", "40", "12", "3", "—", "12.0%", "40.0%", "—", "—"],
      ["2", "", "没点赞", "8", "0", "0", "2", "—", "—", "—", "—", "—", "—"],
    ]);
  });

  it("writes 无标题 for a library note that came without a title", () => {
    const notes = topNoteRows([{ note_id: "n1", title: "" }, { note_id: "n2" }, { note_id: "n3", title: "有标题" }], {});
    render(<NoteTable label="互动 TOP 20" notes={notes} canSend={false} onOpen={nothing} onSend={nothing} />);
    expect(rows().map((cells) => cells[2])).toEqual(["无标题", "无标题", "有标题"]);
  });

  it("sorts by the clicked column, flipping it on a second click", () => {
    render(
      <NoteTable
        label="我的笔记"
        notes={[note("a", { likes: 10, comments: 50 }), note("b", { likes: 30 }), note("c", { likes: 20, comments: 1 })]}
        canSend
        onOpen={nothing}
        onSend={nothing}
      />,
    );
    const titles = () => rows().map((cells) => cells[2]);
    expect(titles()).toEqual(["a", "b", "c"]);
    fireEvent.click(screen.getByRole("button", { name: "赞" }));
    expect(titles()).toEqual(["b", "c", "a"]);
    expect(screen.getByRole("columnheader", { name: "赞" }).getAttribute("aria-sort")).toBe("descending");
    fireEvent.click(screen.getByRole("button", { name: "赞" }));
    expect(titles()).toEqual(["a", "c", "b"]);
    expect(screen.getAllByRole("button", { name: "发送给智能体" })).toHaveLength(3);
  });
});
