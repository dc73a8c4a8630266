// What the account panel shows, worked out from the plan, the platform profile and the sync
// settings, apart from how it is drawn.
import { compactCount } from "../../lib/compact-count";
import type { QuotaInfo } from "../../lib/cloud/api";
import type { MyAccount } from "../../lib/memory-api";
import type { AccountSyncConfig, BloggerFeed } from "../../lib/xiaohongshu-api";

const PLAN_LABELS: Record<string, string> = { unlimited: "无限版", monthly: "月度版", total: "累计版" };

export function planLabel(quotaType: QuotaInfo["quotaType"]): string {
  return quotaType && Object.hasOwn(PLAN_LABELS, quotaType) ? PLAN_LABELS[quotaType]! : "内测版";
}

// Amounts arrive as numbers or numeric texts; anything else is no number at all.
function amountOf(value: unknown): number | undefined {
  if (typeof value === "number") return Number.isFinite(value) ? value : undefined;
  if (typeof value === "string" && value.trim() !== "") {
    const parsed = Number(value);
    return Number.isFinite(parsed) ? parsed : undefined;
  }
  return undefined;
}

export function creditText(value: unknown): string {
  return `${(amountOf(value) ?? 0).toFixed(2)}积分`;
}

export type BarTone = "danger" | "warning" | "calm";

export interface UsageBar {
  /** Share of the bar that is filled, 0 to 100. */
  width: number;
  tone: BarTone;
}

export function usageBar(percent: unknown): UsageBar {
  const value = amountOf(percent) ?? 0;
  const tone: BarTone = value > 80 ? "danger" : value > 50 ? "warning" : "calm";
  return { width: Math.max(0, Math.min(value, 100)), tone };
}

/** A count on a tile: "—" when there is none, else the platform's short form (1.2k, 3.4w). */
export function tileCount(value: unknown): string {
  const count = amountOf(value);
  return count === undefined ? "—" : compactCount(count);
}

const WEEK_MS = 168 * 3600_000;

// Published times arrive as milliseconds, seconds or date texts.
function publishedMs(value: BloggerFeed["publishedAt"]): number | undefined {
  if (typeof value === "number") return value < 1e12 ? value * 1000 : value;
  if (typeof value === "string" && value.trim() !== "") {
    const numeric = Number(value);
    if (Number.isFinite(numeric)) return publishedMs(numeric);
    const parsed = Date.parse(value);
    return Number.isNaN(parsed) ? undefined : parsed;
  }
  return undefined;
}

/** The feeds published in the last 168 hours and their summed likes. */
export function lastWeek(feeds: BloggerFeed[] | undefined, now: number): { count: number; likes: number } {
  const recent = (feeds ?? []).filter((feed) => {
    const at = publishedMs(feed.publishedAt);
    return at !== undefined && at <= now && now - at <= WEEK_MS;
  });
  return { count: recent.length, likes: recent.reduce((sum, feed) => sum + (amountOf(feed.likes) ?? 0), 0) };
}

/** The account to show: the active one, else the one shown before, else the first. */
export function pickSelection(accounts: readonly MyAccount[], activeId: string | undefined, previousId: string | undefined): string | undefined {
  const listed = (id: string | undefined) => id !== undefined && accounts.some((account) => account.userId === id);
  if (listed(activeId)) return activeId;
  if (listed(previousId)) return previousId;
  return accounts[0]?.userId;
}

/** Whether the account's notes are due for an automatic sync; an interval of 0 turns it off. */
export function syncDue(config: AccountSyncConfig | undefined, now: number): boolean {
  const hours = amountOf(config?.sync_interval_hours);
  if (!config || !hours || hours <= 0) return false;
  const last = config.last_sync_at ? Date.parse(config.last_sync_at) : Number.NaN;
  // Never synced (or at a time that cannot be read) is long ago.
  if (Number.isNaN(last)) return true;
  return now - last > hours * 3600_000;
}
