import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { NoteEditor, type NoteEditorProps } from "./note-editor";

const IMAGES = ["/img/a.png", "/img/b.png", "/img/c.png"];

function show(overrides: Partial<NoteEditorProps> = {}) {
  const props: NoteEditorProps = {
    title: "早八通勤",
    body: "第一行\n第二行",
    tags: ["穿搭"],
    images: IMAGES,
    onTitleChange: vi.fn(),
    onBodyChange: vi.fn(),
    onTagsChange: vi.fn(),
    onUploadImage: vi.fn(async () => undefined),
    onRemoveImage: vi.fn(),
    onEditImage: vi.fn(),
    onReorderImages: vi.fn(),
    ...overrides,
  };
  render(<NoteEditor {...props} />);
  return props;
}

const tiles = () => [...document.querySelectorAll<HTMLElement>("[data-image-index]")];

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("fields and counters", () => {
  it.each([
    ["a short title", "早八通勤", "4 / 20 字", false],
    ["a title above the limit (from an agent)", "一二三四五六七八九十一二三四五六七八九十多", "21 / 20 字", true],
  ])("%s: the counter reads as it should and warns above 20", (_case, title, counter, warns) => {
    show({ title });
    const input = screen.getByRole<HTMLInputElement>("textbox", { name: "标题" });
    expect(input.maxLength).toBe(20);
    expect(input.placeholder).toBe("给这篇笔记起个标题…");
    const shown = screen.getByTestId("title-counter");
    expect(shown.textContent).toBe(counter);
    expect(shown.className.includes("text-warning")).toBe(warns);
    expect(screen.getByText("违禁词检测待接入")).toBeTruthy();
  });

  it.each([
    ["", 6],
    ["一\n二\n三\n四\n五\n六\n七", 8],
  ])("a body of %j has %i rows and the length counter", (body, rows) => {
    show({ body });
    const area = screen.getByRole<HTMLTextAreaElement>("textbox", { name: "正文" });
    expect(area.rows).toBe(rows);
    expect(screen.getByTestId("body-counter").textContent).toBe(`${body.length} 字 · 建议 800-1200`);
  });

  it("names the pictures: 封面 first, then 图 n; no pictures shows the hint", () => {
    show();
    expect(screen.getByText("配图组 · 3 张")).toBeTruthy();
    expect(tiles().map((tile) => tile.textContent?.match(/封面|图 \d/)?.[0])).toEqual(["封面", "图 2", "图 3"]);
    cleanup();
    show({ images: [] });
    expect(screen.getByText("建议 1 封面 + 4 内容图")).toBeTruthy();
  });
});

describe("topics", () => {
  it.each([
    ["Enter", "  #通勤 ", ["穿搭", "通勤"]],
    ["blur", "#通勤", ["穿搭", "通勤"]],
    ["Enter", "穿搭", null],
    ["Enter", "  # ", null],
  ])("%s with %j adds what it should", (how, typed, expected) => {
    const props = show();
    const input = screen.getByRole<HTMLInputElement>("textbox", { name: "加话题" });
    expect(input.placeholder).toBe("加话题 · 回车确认");
    fireEvent.change(input, { target: { value: typed } });
    if (how === "Enter") fireEvent.keyDown(input, { key: "Enter" });
    else fireEvent.blur(input);
    if (expected) expect(props.onTagsChange).toHaveBeenCalledWith(expected);
    else expect(props.onTagsChange).not.toHaveBeenCalled();
    expect(input.value).toBe("");
  });
});

describe("dragging pictures", () => {
  // jsdom lays nothing out: the tile under the pointer is whichever the case says it is.
  let under: number;
  beforeEach(() => {
    under = 0;
    document.elementFromPoint = () => tiles()[under] ?? null;
  });

  const press = (index: number, x = 0) => fireEvent.pointerDown(tiles()[index]!, { button: 0, clientX: x, clientY: 0 });
  const move = (x: number) => fireEvent.pointerMove(window, { clientX: x, clientY: 0 });
  const release = (x: number) => fireEvent.pointerUp(window, { clientX: x, clientY: 0 });
  const clickTile = (index: number) => fireEvent.click(tiles()[index]!.querySelector('[role="button"]')!);

  it.each([
    ["moved 4 px: no drag, so no reorder", 4, 2, null],
    ["moved 5 px onto image 2", 5, 2, [0, 2]],
    ["dropped on itself", 30, 0, null],
  ])("%s", (_case, distance, target, expected) => {
    const props = show();
    press(0);
    under = target;
    move(distance);
    release(distance);
    if (expected) expect(props.onReorderImages).toHaveBeenCalledWith(...expected);
    else expect(props.onReorderImages).not.toHaveBeenCalled();
  });

  it("a press on a tile's buttons starts no drag", () => {
    const props = show();
    fireEvent.pointerDown(screen.getAllByRole("button", { name: "移除" })[0]!, { button: 0, clientX: 0, clientY: 0 });
    under = 2;
    move(40);
    release(40);
    expect(props.onReorderImages).not.toHaveBeenCalled();
  });

  it("clicks within 150 ms after a drag do not edit; later ones and clicks without a drag do", () => {
    vi.useFakeTimers();
    const props = show();
    clickTile(1);
    expect(props.onEditImage).toHaveBeenLastCalledWith(1);
    press(0);
    under = 2;
    move(20);
    release(20);
    clickTile(2);
    act(() => void vi.advanceTimersByTime(149));
    clickTile(2);
    expect(props.onEditImage).toHaveBeenCalledTimes(1);
    act(() => void vi.advanceTimersByTime(1));
    clickTile(2);
    expect(props.onEditImage).toHaveBeenLastCalledWith(2);
    expect(props.onEditImage).toHaveBeenCalledTimes(2);
  });

  it("the click guard's timer ends with the editor", () => {
    vi.useFakeTimers();
    show();
    press(0);
    under = 1;
    move(20);
    release(20);
    expect(vi.getTimerCount()).toBe(1);
    cleanup();
    expect(vi.getTimerCount()).toBe(0);
  });
});
