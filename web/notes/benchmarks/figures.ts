// How the benchmarks tab and the note detail modal write numbers, ages and durations.
import { compactCount } from "../../lib/compact-count";

const DAY_MS = 24 * 60 * 60 * 1000;
// Times above this are milliseconds; below it, seconds (the service sends both).
const MILLISECOND_TIMES_FROM = 1e12;

/** A figure of a benchmark row: "—" when there is none (or it is 0). */
export function formatFigure(value: number | null | undefined): string {
  return value === 0 || typeof value !== "number" || !Number.isFinite(value) ? "—" : compactCount(value);
}

/** A count of the note detail: "0" when there is none. */
export const formatCount = compactCount;

/** How long ago a note came out, by whole days; "—" for no time or a time still to come. */
export function relativeAge(time: number | null | undefined, now: number): string {
  if (typeof time !== "number" || !Number.isFinite(time) || time <= 0) return "—";
  const elapsed = now - (time > MILLISECOND_TIMES_FROM ? time : time * 1000);
  if (elapsed < 0) return "—";
  const days = Math.floor(elapsed / DAY_MS);
  if (days < 1) return "今天";
  if (days < 2) return "昨天";
  if (days < 30) return `${days} 天前`;
  if (days < 365) return `${Math.floor(days / 30)} 月前`;
  return `${Math.floor(days / 365)} 年前`;
}

/** A video's length in seconds as "{m}:{ss}". */
export function formatDuration(seconds: number): string {
  const whole = Math.max(0, Math.round(seconds));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
}

/** The first `count` characters (not UTF-16 units) of a text. */
export const firstCharacters = (text: string, count: number) => Array.from(text).slice(0, count).join("");

export interface ShareFigure {
  text: string;
  title?: string;
}

// The list stage of the service gives no shares: a 0 beside other counts means "not known".
export function shareFigure(counts: { shareCount: number; likes: number; collects: number; comments: number }): ShareFigure {
  const others = (counts.likes || 0) + (counts.collects || 0) + (counts.comments || 0);
  if (!counts.shareCount && others > 0) return { text: "—", title: "采集列表层未返分享量, 需补抓详情才有真值" };
  return { text: formatCount(counts.shareCount) };
}
