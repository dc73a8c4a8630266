// How long ago something happened, as the dashboard writes it: the radar's minutes and hours, and
// the benchmark cards' days, months and years.
const MINUTE_MS = 60_000;
const HOUR_MS = 60 * MINUTE_MS;
const DAY_MS = 24 * HOUR_MS;
const MONTH_DAYS = 30;
const YEAR_DAYS = 365;

/** "刚刚", "{n}分钟前", "{n}小时前", "{n}天前", then "{n}个月前" in 30-day months. */
export function radarAge(time: number, now: number): string {
  const elapsed = Math.max(0, now - time);
  if (elapsed < MINUTE_MS) return "刚刚";
  if (elapsed < HOUR_MS) return `${Math.floor(elapsed / MINUTE_MS)}分钟前`;
  if (elapsed < DAY_MS) return `${Math.floor(elapsed / HOUR_MS)}小时前`;
  const days = Math.floor(elapsed / DAY_MS);
  if (days < MONTH_DAYS) return `${days}天前`;
  return `${Math.floor(days / MONTH_DAYS)}个月前`;
}

/** Whole days since a time (a date text or epoch milliseconds); undefined when it does not read. */
export function daysSince(time: string | number | undefined | null, now: number): number | undefined {
  if (time === undefined || time === null || time === "") return undefined;
  const at = typeof time === "number" ? time : new Date(time).getTime();
  if (!Number.isFinite(at)) return undefined;
  return Math.floor(Math.max(0, now - at) / DAY_MS);
}

/** "今天", "昨天", "{n} 天前", "{n} 个月前", "{n} 年前"; undefined for no time. */
export function benchmarkAge(time: string | number | undefined | null, now: number): string | undefined {
  const days = daysSince(time, now);
  if (days === undefined) return undefined;
  if (days < 1) return "今天";
  if (days < 2) return "昨天";
  if (days < MONTH_DAYS) return `${days} 天前`;
  if (days < YEAR_DAYS) return `${Math.floor(days / MONTH_DAYS)} 个月前`;
  return `${Math.floor(days / YEAR_DAYS)} 年前`;
}

/** A profile summary older than this is flagged. */
export const STALE_PROFILE_DAYS = 30;
