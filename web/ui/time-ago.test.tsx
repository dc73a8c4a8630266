import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { TimeAgo } from "./time-ago";

const NOW = new Date("2026-03-10T12:00:00Z").getTime();
const SECOND = 1000;
const MINUTE = 60 * SECOND;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const shown = () => screen.getByText((_, element) => element?.tagName === "TIME");

describe("TimeAgo", () => {
  it.each([
    ["59 s", NOW - 59 * SECOND, "Just now"],
    ["60 s", NOW - 60 * SECOND, "1 min ago"],
    ["119 s", NOW - 119 * SECOND, "1 min ago"],
    ["120 s", NOW - 120 * SECOND, "2 mins ago"],
    ["59 min", NOW - 59 * MINUTE, "59 mins ago"],
    ["60 min", NOW - 60 * MINUTE, "1 hour ago"],
    ["23 h", NOW - 23 * HOUR, "23 hours ago"],
    ["24 h", NOW - 24 * HOUR, "1 day ago"],
    ["6 d", NOW - 6 * DAY, "6 days ago"],
    ["7 d", NOW - 7 * DAY, new Date(NOW - 7 * DAY).toLocaleDateString()],
    ["a little in the future", NOW + 5 * SECOND, "Just now"],
    ["an invalid date", "not a date", "Unknown"],
  ])("%s ago reads %j", (_age, date, expected) => {
    render(<TimeAgo date={date} />);
    expect(shown().textContent).toBe(expected);
  });

  it("accepts a date given as text or as a number of ms", () => {
    render(
      <>
        <TimeAgo date={new Date(NOW - 3 * HOUR).toISOString()} />
        <TimeAgo date={NOW - 3 * HOUR} />
      </>,
    );
    expect(screen.getAllByText("3 hours ago")).toHaveLength(2);
  });

  it("shows the local date and time as its tooltip, unless told not to; none for an invalid date", () => {
    const date = new Date(NOW - 2 * DAY);
    const { rerender } = render(<TimeAgo date={date} />);
    expect(shown().title).toBe(date.toLocaleString());
    rerender(<TimeAgo date={date} showTooltip={false} />);
    expect(shown().hasAttribute("title")).toBe(false);
    rerender(<TimeAgo date="garbage" />);
    expect(shown().hasAttribute("title")).toBe(false);
  });

  it("works the text out again after each interval", () => {
    render(<TimeAgo date={NOW - 30 * SECOND} updateInterval={10_000} />);
    expect(shown().textContent).toBe("Just now");
    act(() => vi.advanceTimersByTime(29_999));
    expect(shown().textContent).toBe("Just now");
    act(() => vi.advanceTimersByTime(1));
    expect(shown().textContent).toBe("1 min ago");
    act(() => vi.advanceTimersByTime(60_000));
    expect(shown().textContent).toBe("2 mins ago");
  });

  it("measures a new date against the time now, not against its last refresh", () => {
    const { rerender } = render(<TimeAgo date={NOW} />);
    act(() => vi.setSystemTime(NOW + 50 * SECOND));
    rerender(<TimeAgo date={NOW - 70 * SECOND} />);
    expect(shown().textContent).toBe("2 mins ago");
  });

  it("refreshes every minute by default", () => {
    render(<TimeAgo date={NOW - 30 * SECOND} />);
    act(() => vi.advanceTimersByTime(MINUTE));
    expect(shown().textContent).toBe("1 min ago");
  });

  it.each([0, -1])("with an interval of %i sets no timer", (interval) => {
    render(<TimeAgo date={NOW - 30 * SECOND} updateInterval={interval} />);
    expect(vi.getTimerCount()).toBe(0);
    act(() => vi.advanceTimersByTime(HOUR));
    expect(shown().textContent).toBe("Just now");
  });

  it("clears its timer when it goes away", () => {
    const { unmount } = render(<TimeAgo date={NOW} />);
    expect(vi.getTimerCount()).toBe(1);
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
