import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { MessagePane } from "./message-pane";

const VISIBLE = 500;
const ENTRY_HEIGHT = 200;

// jsdom lays nothing out: every entry (a paragraph) gets a height of one entry per line of its text,
// a fixed window and a scroll position that stays inside them, as a browser's would, and its place
// in the window from the entries before it.
const positions = new WeakMap<Element, number>();
const entryHeight = (entry: Element) => ENTRY_HEIGHT * (entry.textContent ?? "").split("\n").length;
const heightOf = (element: Element) => [...element.querySelectorAll("p")].reduce((sum, entry) => sum + entryHeight(entry), 0);
function boundsOf(this: Element): DOMRect {
  const list = this.closest('[role="log"]');
  if (!list || list === this || this.tagName !== "P") return new DOMRect(0, 0, 0, VISIBLE);
  const entries = [...list.querySelectorAll("p")];
  const above = entries.slice(0, entries.indexOf(this as HTMLParagraphElement)).reduce((sum, entry) => sum + entryHeight(entry), 0);
  return new DOMRect(0, above - (positions.get(list) ?? 0), 0, entryHeight(this));
}
const clamp = (element: Element, value: number) => Math.max(0, Math.min(value, heightOf(element) - VISIBLE));
const scrollTo = vi.fn(function (this: Element, options: ScrollToOptions) {
  positions.set(this, clamp(this, options.top ?? 0));
});
const layout: Record<string, PropertyDescriptor> = {
  scrollHeight: { configurable: true, get: function (this: Element) { return heightOf(this); } },
  clientHeight: { configurable: true, get: () => VISIBLE },
  scrollTop: {
    configurable: true,
    get: function (this: Element) { return positions.get(this) ?? 0; },
    set: function (this: Element, value: number) { positions.set(this, clamp(this, value)); },
  },
  scrollTo: { configurable: true, writable: true, value: scrollTo },
  getBoundingClientRect: { configurable: true, writable: true, value: boundsOf },
};
const saved = Object.fromEntries(Object.keys(layout).map((key) => [key, Object.getOwnPropertyDescriptor(Element.prototype, key)]));

// Entries are plain rows; `texts` can change without changing how many there are.
function Conversation({ texts }: { texts: string[] }) {
  return (
    <MessagePane>
      {texts.map((text, index) => (
        <p key={index}>{text}</p>
      ))}
    </MessagePane>
  );
}

function show(initial: string[]) {
  const view = render(<Conversation texts={initial} />);
  const list = screen.getByRole("log");
  return {
    list,
    scrollUp: (by: number) => fireEvent.scroll(list, { target: { scrollTop: heightOf(list) - VISIBLE - by } }),
    update: (next: string[]) => view.rerender(<Conversation texts={next} />),
    unmount: view.unmount,
  };
}

const settle = (ms: number) => act(() => vi.advanceTimersByTime(ms));
const floatingButton = () => screen.queryByRole("button")?.textContent ?? null;

beforeEach(() => {
  Object.defineProperties(Element.prototype, layout);
  scrollTo.mockClear();
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame"] });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  for (const [key, descriptor] of Object.entries(saved)) {
    if (descriptor) Object.defineProperty(Element.prototype, key, descriptor);
    else delete (Element.prototype as unknown as Record<string, unknown>)[key];
  }
});

describe("MessagePane following new entries", () => {
  it.each([
    [150, "stays where it is and says 有新消息", false, "有新消息"],
    [50, "follows the new entry", true, null],
  ])("scrolled up %d px, a new entry: %s", (by, _, follows, button) => {
    const pane = show(["a", "b", "c", "d", "e"]);
    pane.scrollUp(by);
    settle(50);
    const before = pane.list.scrollTop;

    pane.update(["a", "b", "c", "d", "e", "f"]);
    settle(20);

    if (follows) expect(scrollTo).toHaveBeenCalledWith({ top: 6 * ENTRY_HEIGHT, behavior: "smooth" });
    else expect(scrollTo).not.toHaveBeenCalled();
    expect(pane.list.scrollTop).toBe(follows ? 6 * ENTRY_HEIGHT - VISIBLE : before);
    expect(floatingButton()).toBe(button);
  });

  it("scrolled up, a new entry before the position is read: stays where it is and says 有新消息", () => {
    const pane = show(["a", "b", "c", "d", "e"]);
    pane.scrollUp(150);
    settle(10);
    const before = pane.list.scrollTop;

    pane.update(["a", "b", "c", "d", "e", "f"]);
    settle(50);

    expect(scrollTo).not.toHaveBeenCalled();
    expect(pane.list.scrollTop).toBe(before);
    expect(floatingButton()).toBe("有新消息");
  });

  it("does not scroll while text streams into the last entry", () => {
    const pane = show(["a", "b", "c"]);
    for (const text of ["c 1", "c 1 2", "c 1 2 3"]) {
      pane.update(["a", "b", text]);
      settle(20);
    }
    expect(scrollTo).not.toHaveBeenCalled();
  });

  it("an answer growing past the end shows 回到底部, and a question sent next still comes into view", () => {
    const resized: (() => void)[] = [];
    vi.stubGlobal(
      "ResizeObserver",
      class {
        constructor(notify: () => void) {
          resized.push(notify);
        }
        observe() {}
        disconnect() {}
      },
    );
    const pane = show(["a", "b", "c"]);
    pane.update(["a", "b", "c\n2\n3\n4"]);
    act(() => resized.forEach((notify) => notify()));
    settle(50);
    expect(scrollTo).not.toHaveBeenCalled();
    expect(floatingButton()).toBe("回到底部");

    pane.update(["a", "b", "c\n2\n3\n4", "d"]);
    settle(20);
    expect(scrollTo).toHaveBeenLastCalledWith({ top: 7 * ENTRY_HEIGHT, behavior: "smooth" });
  });

  it("reads the position once per burst of scroll events, 50 ms after its first", () => {
    const pane = show(["a", "b", "c", "d", "e"]);
    pane.scrollUp(400);
    settle(30);
    pane.scrollUp(450);
    settle(19);
    expect(floatingButton()).toBeNull();
    settle(1);
    expect(floatingButton()).toBe("回到底部");
  });

  it("回到底部 and 有新消息 scroll smoothly to the end and go away there", () => {
    const pane = show(["a", "b", "c", "d", "e"]);
    pane.scrollUp(300);
    settle(50);
    pane.update(["a", "b", "c", "d", "e", "f"]);
    expect(floatingButton()).toBe("有新消息");
    expect(screen.getByRole("button").className).toContain("animate-pulse");

    fireEvent.click(screen.getByRole("button"));
    expect(scrollTo).toHaveBeenLastCalledWith({ top: 6 * ENTRY_HEIGHT, behavior: "smooth" });
    fireEvent.scroll(pane.list);
    settle(50);
    expect(floatingButton()).toBeNull();
  });

  it("reaching the end by scrolling clears 有新消息", () => {
    const pane = show(["a", "b", "c", "d", "e"]);
    pane.scrollUp(300);
    settle(50);
    pane.update(["a", "b", "c", "d", "e", "f"]);
    pane.scrollUp(0);
    settle(50);
    pane.scrollUp(300);
    settle(50);
    expect(floatingButton()).toBe("回到底部");
  });

  it("opens at the end of the conversation without animation", () => {
    const pane = show(["a", "b", "c", "d", "e"]);
    expect(pane.list.scrollTop).toBe(5 * ENTRY_HEIGHT - VISIBLE);
    expect(scrollTo).not.toHaveBeenCalled();
  });

  it("leaves no timer or frame behind when it goes away", () => {
    const pane = show(["a", "b", "c"]);
    pane.update(["a", "b", "c", "d"]);
    fireEvent.scroll(pane.list);
    expect(vi.getTimerCount()).toBe(2);
    pane.unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe("MessagePane with a long conversation", () => {
  const many = (count: number) => Array.from({ length: count }, (_, index) => `entry ${index}`);
  const mounted = (list: HTMLElement) => [...list.querySelectorAll("p")].map((p) => p.textContent);
  const frame = () => act(() => vi.advanceTimersToNextTimer());

  it("mounts its last entries, and older ones a few per frame while the top is near, the entry read staying put", () => {
    const pane = show(many(100));
    expect(mounted(pane.list)).toEqual(many(100).slice(80));
    expect(pane.list.scrollTop).toBe(20 * ENTRY_HEIGHT - VISIBLE);

    // Far from the top nothing more mounts.
    pane.scrollUp(1000);
    settle(50);
    expect(mounted(pane.list)).toHaveLength(20);

    fireEvent.scroll(pane.list, { target: { scrollTop: 30 } });
    const read = screen.getByText("entry 80");
    expect(read.getBoundingClientRect().top).toBe(-30);
    frame();
    const more = mounted(pane.list);
    expect(more.length).toBeGreaterThan(20);
    expect(more.length).toBeLessThan(30);
    expect(more).toEqual(many(100).slice(100 - more.length));
    expect(read.getBoundingClientRect().top).toBe(-30);
  });

  it("keeps what is mounted as entries arrive, and opens a history that loads later at its end", () => {
    const view = render(<Conversation texts={[]} />);
    view.rerender(<Conversation texts={many(100)} />);
    const list = screen.getByRole("log");
    expect(mounted(list)).toEqual(many(100).slice(80));
    view.rerender(<Conversation texts={many(101)} />);
    expect(mounted(list)).toEqual(many(101).slice(80));
  });
});

describe("MessagePane without entries", () => {
  it.each([
    ["the default placeholder", undefined, ["没有消息", "开始与智能体进行对话"]],
    ["the owner's placeholder", { title: "还没有对话" }, ["还没有对话"]],
    ["nothing when the owner says so", null, []],
  ])("shows %s", (_, emptyState, texts) => {
    render(<MessagePane emptyState={emptyState}>{[]}</MessagePane>);
    expect([...screen.getByRole("log").querySelectorAll("p")].map((p) => p.textContent)).toEqual(texts);
    expect(screen.queryByRole("button")).toBeNull();
  });
});
