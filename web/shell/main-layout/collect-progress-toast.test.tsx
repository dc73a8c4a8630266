import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { subscribeCollectProgress, type CollectProgressEvent } from "../../lib/xiaohongshu-api/streams";
import { CollectProgressToast } from "./collect-progress-toast";

vi.mock("../../lib/xiaohongshu-api/streams", () => ({ subscribeCollectProgress: vi.fn() }));

const subscribe = vi.mocked(subscribeCollectProgress);
let deliver: (event: CollectProgressEvent) => void = () => {};
const close = vi.fn();

beforeEach(() => {
  subscribe.mockImplementation((callback) => {
    deliver = callback;
    return close;
  });
});

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

const page = (fields: Partial<CollectProgressEvent>): CollectProgressEvent => ({
  type: "comment_page",
  commentNoteId: "note-1",
  ...fields,
});
const limited = (fields: Partial<CollectProgressEvent> = {}): CollectProgressEvent => ({
  type: "comment_rate_limited",
  commentNoteId: "note-1",
  commentCollected: 37,
  ...fields,
});

function show(...events: CollectProgressEvent[]) {
  const view = render(<CollectProgressToast />);
  act(() => events.forEach((event) => deliver(event)));
  return view;
}

const bar = () => screen.getByRole("progressbar").firstElementChild as HTMLElement;

describe("collect progress toast", () => {
  it.each([
    ["a page with a target", page({ commentPage: 2, commentCollected: 40, commentTarget: 100 }), "第 2 页", "40 / 100", "40%"],
    ["a page past its target", page({ commentPage: 9, commentCollected: 130, commentTarget: 100 }), "第 9 页", "130 / 100", "100%"],
    ["a target of 0", page({ commentPage: 1, commentCollected: 0, commentTarget: 0 }), "第 1 页", "0 / 0", "0%"],
    ["a page without a target", page({ commentPage: 3, commentCollected: 55 }), "第 3 页", "已采 55", null],
    ["a negative target", page({ commentPage: 3, commentCollected: 55, commentTarget: -1 }), "第 3 页", "已采 55", null],
    ["a page without numbers", page({}), "第 0 页", "已采 0", null],
  ])("%s", (_case, event, pageText, countText, width) => {
    show(event);
    expect(screen.getByText(`采集评论 · ${pageText}`)).toBeTruthy();
    expect(screen.getByText(countText)).toBeTruthy();
    if (width === null) expect(bar().className).toContain("animate-shimmer");
    else expect(bar().style.width).toBe(width);
  });

  it("rounds the bar to whole percent", () => {
    show(page({ commentCollected: 1, commentTarget: 3 }));
    expect(bar().style.width).toBe("33%");
  });

  it.each([
    ["a page event without a note", { type: "comment_page", commentPage: 2 }],
    ["a rate limit without a note", { type: "comment_rate_limited", commentCollected: 3 }],
    ["an unrelated event", { type: "batch_start", noteTotal: 5 }],
  ] as const)("shows nothing for %s", (_case, event) => {
    const { container } = show(event as CollectProgressEvent);
    expect(container.innerHTML).toBe("");
  });

  it.each(["note_collected", "note_skipped", "batch_done"] as const)("%s clears the progress", (type) => {
    const { container } = show(page({ commentPage: 2 }), { type });
    expect(container.innerHTML).toBe("");
  });

  it("a rate limit replaces the progress, with the service's message or the default one", () => {
    show(page({ commentPage: 2 }), limited({ commentRateLimitMsg: "请求过于频繁" }));
    expect(screen.queryByRole("status")).toBeNull();
    expect(screen.getByText("小红书触发安全限制")).toBeTruthy();
    expect(screen.getByText("请求过于频繁")).toBeTruthy();
    expect(screen.getByText("已采集 37 条评论后被打断。建议等 10-30 分钟后再继续。")).toBeTruthy();
    cleanup();

    show(limited());
    expect(screen.getByText("访问频繁，请稍后再试 (300013)")).toBeTruthy();
  });

  it("the notice takes precedence until it is closed, and a new page clears it", () => {
    const { container } = show(limited());
    fireEvent.click(screen.getByTitle("关闭"));
    expect(container.innerHTML).toBe("");

    act(() => deliver(limited()));
    act(() => deliver(page({ commentPage: 4, commentCollected: 5 })));
    expect(screen.queryByText("小红书触发安全限制")).toBeNull();
    expect(screen.getByText("采集评论 · 第 4 页")).toBeTruthy();
  });

  it("keeps one subscription for its life and closes it on unmount", () => {
    const { rerender, unmount } = render(<CollectProgressToast />);
    rerender(<CollectProgressToast />);
    expect(subscribe).toHaveBeenCalledTimes(1);
    unmount();
    expect(close).toHaveBeenCalledTimes(1);
  });
});
