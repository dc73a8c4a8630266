// Small rules of the memory page: tags typed by the user, the daily heading that may be deleted,
// the date filter's range and the texts of the auto-sync interval.

export function splitTags(text: string): string[] {
  return text.split(/[,，\s]+/).filter((tag) => tag !== "");
}

const DAILY_HEADING = /^## 📅 (\d{4}-\d{2}-\d{2})/;

// Only a daily entry can be deleted, and only by the date its heading names.
export function dailyMemoryDate(entry: string): string | null {
  return DAILY_HEADING.exec(entry)?.[1] ?? null;
}

export interface DateRange {
  from: string;
  to: string;
}

// Dates are YYYY-MM-DD, so text order is date order. A to-date before the from-date is not taken.
export function withToDate(range: DateRange, to: string): DateRange {
  if (to && range.from && to < range.from) return range;
  return { ...range, to };
}

export function withFromDate(range: DateRange, from: string): DateRange {
  return { ...range, from };
}

export function isReversed({ from, to }: DateRange): boolean {
  return Boolean(from && to && to < from);
}

export const SYNC_INTERVALS: { hours: number; label: string }[] = [
  { hours: 0, label: "不自动同步" },
  { hours: 24, label: "每 24 小时" },
  { hours: 72, label: "每 72 小时（推荐）" },
  { hours: 168, label: "每 7 天" },
];

export function intervalChangedText(hours: number): string {
  if (hours === 0) return "已关闭自动同步";
  return `自动同步周期已改为 ${hours <= 24 ? `${hours} 小时` : `${Math.floor(hours / 24)} 天`}`;
}

const syncTimeFormat = new Intl.DateTimeFormat("zh-CN", { month: "2-digit", day: "2-digit", hour: "2-digit", minute: "2-digit" });

export function lastSyncText(lastSyncAt: string | null | undefined): string {
  const moment = lastSyncAt ? new Date(lastSyncAt) : null;
  if (!moment || Number.isNaN(moment.getTime())) return "从未同步";
  return `上次同步 ${syncTimeFormat.format(moment)}`;
}
