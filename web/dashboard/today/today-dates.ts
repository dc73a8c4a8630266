// Days as the workbench names them: the local calendar date as "YYYY-MM-DD", the header's
// "YYYY-MM-DD · 周X", and the local date a note was published on, whatever form the service used.
const WEEKDAYS = ["周日", "周一", "周二", "周三", "周四", "周五", "周六"] as const;

const two = (value: number) => String(value).padStart(2, "0");

export function localDateKey(date: Date): string {
  return `${String(date.getFullYear()).padStart(4, "0")}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
}

export function todayHeading(now: Date): string {
  return `${localDateKey(now)} · ${WEEKDAYS[now.getDay()]}`;
}

/** The calendar day before `now`'s, in local time (a day of 23 or 25 hours included). */
export function dayBefore(now: Date): Date {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1, 12);
}

// A date, optionally with a time, and no zone: already local.
const LOCAL_TEXT = /^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T]\d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?)?$/;
// Below this a number counts seconds since the epoch, above it milliseconds (the two ranges meet
// in the year 33658 and in 1970, far from any note).
const SECONDS_BELOW = 1e11;

function fromEpoch(value: number): string | null {
  const date = new Date(value < SECONDS_BELOW ? value * 1000 : value);
  return Number.isNaN(date.getTime()) ? null : localDateKey(date);
}

/**
 * The local date a note was published on: a "YYYY-MM-DD" text as it is, a date and time without a
 * zone as the local date it names, a time with a zone or a number of seconds or milliseconds
 * since the epoch as the local date it falls on; null for anything else.
 */
export function publishedDateKey(value: unknown): string | null {
  if (typeof value === "number") return Number.isFinite(value) && value > 0 ? fromEpoch(value) : null;
  if (typeof value !== "string") return null;
  const text = value.trim();
  if (/^\d+$/.test(text)) return fromEpoch(Number(text));
  const local = LOCAL_TEXT.exec(text);
  if (local) return `${local[1]}-${two(Number(local[2]))}-${two(Number(local[3]))}`;
  const time = Date.parse(text);
  return Number.isNaN(time) ? null : localDateKey(new Date(time));
}
