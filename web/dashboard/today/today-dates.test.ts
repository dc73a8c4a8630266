// Local dates on a machine in China (UTC+8), so that the local day and the UTC day differ around
// midnight.
import { describe, expect, it } from "vitest";

import { useTimeZone } from "../../lib/testing/time-zone";
import { dayBefore, localDateKey, publishedDateKey, todayHeading } from "./today-dates";

useTimeZone("Asia/Shanghai");

describe("the header's date", () => {
  it.each([
    ["2025-06-01T17:30:00Z", "2025-06-02 · 周一"],
    ["2025-06-01T15:59:59Z", "2025-06-01 · 周日"],
    ["2024-12-31T16:00:00Z", "2025-01-01 · 周三"],
    ["2025-03-07T04:00:00Z", "2025-03-07 · 周五"],
    ["2025-03-08T04:00:00Z", "2025-03-08 · 周六"],
  ])("at %s reads %s", (instant, heading) => {
    expect(todayHeading(new Date(instant))).toBe(heading);
  });

  it.each([
    ["2025-06-01T17:30:00Z", "2025-06-01"],
    ["2025-01-01T00:30:00Z", "2024-12-31"],
    ["2024-03-01T02:00:00Z", "2024-02-29"],
  ])("the day before %s is %s", (instant, day) => {
    expect(localDateKey(dayBefore(new Date(instant)))).toBe(day);
  });
});

describe("publishedDateKey", () => {
  it.each<[string, unknown, string | null]>([
    ["a date", "2025-06-01", "2025-06-01"],
    ["a date and time without a zone, as local", "2025-06-01 23:30:00", "2025-06-01"],
    ["short month and day", "2025-6-1", "2025-06-01"],
    ["a UTC time, on the local day it falls on", "2025-05-31T17:00:00.000Z", "2025-06-01"],
    ["a time with its own zone", "2025-06-01T23:30:00-04:00", "2025-06-02"],
    ["milliseconds", Date.parse("2025-05-31T16:30:00Z"), "2025-06-01"],
    ["seconds", Date.parse("2025-05-31T16:30:00Z") / 1000, "2025-06-01"],
    ["milliseconds as text", String(Date.parse("2025-05-31T16:30:00Z")), "2025-06-01"],
    ["nothing", undefined, null],
    ["not a date", "昨天", null],
    ["zero", 0, null],
  ])("%s", (_case, value, expected) => {
    expect(publishedDateKey(value)).toBe(expected);
  });
});
