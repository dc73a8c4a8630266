import { describe, expect, it } from "vitest";

import { useTimeZone } from "../../lib/testing/time-zone";
import { earliestScheduleValue, scheduleAtFromInput } from "./schedule-time";

// Local time matters here: the picker shows and takes wall-clock time of the user's zone.
useTimeZone("Asia/Shanghai");

describe("the earliest scheduled time", () => {
  it.each([
    ["on a whole minute", "2026-03-10T03:20:00.000Z", "2026-03-10T11:30"],
    ["seconds into a minute rounds up", "2026-03-10T03:20:05.000Z", "2026-03-10T11:31"],
    ["across local midnight", "2026-03-10T15:55:00.000Z", "2026-03-11T00:05"],
  ])("%s", (_case, now, earliest) => {
    expect(earliestScheduleValue(Date.parse(now))).toBe(earliest);
  });

  const now = Date.parse("2026-03-10T03:20:00.000Z"); // 11:20 in Shanghai
  it.each([
    ["ten minutes ahead", "2026-03-10T11:30", "2026-03-10T03:30:00.000Z"],
    ["later that day", "2026-03-10T18:00", "2026-03-10T10:00:00.000Z"],
    ["nine minutes ahead", "2026-03-10T11:29", null],
    ["in the past", "2026-03-09T11:30", null],
    ["typed nonsense", "2026-13-45T99:99", null],
    ["empty", "", null],
  ])("%s: %s → %s", (_case, value, iso) => {
    expect(scheduleAtFromInput(value, now)).toBe(iso);
  });
});
