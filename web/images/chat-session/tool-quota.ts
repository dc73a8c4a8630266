// The tool quota gates of chat editing. The cloud sends its amounts as numbers or numeric texts;
// an "unlimited" account is never stopped, whatever its counters say.
import type { QuotaInfo } from "../../lib/cloud/api";

export function quotaAmount(value: unknown): number | null {
  if (typeof value === "number") return Number.isFinite(value) ? value : null;
  if (typeof value !== "string" || value.trim() === "") return null;
  const amount = Number(value);
  return Number.isFinite(amount) ? amount : null;
}

const isUnlimited = (quota: QuotaInfo) => quota.quotaType === "unlimited";

// Before each message of a session: the tool quota is used up.
export function isToolQuotaUsedUp(quota: QuotaInfo | null | undefined): boolean {
  if (!quota || isUnlimited(quota)) return false;
  const used = quotaAmount(quota.toolQuotaUsed);
  const limit = quotaAmount(quota.toolQuotaLimit);
  return used !== null && limit !== null && used >= limit;
}

// Before a session is opened: nothing of the tool quota remains.
export function hasNoToolQuotaLeft(quota: QuotaInfo | null | undefined): boolean {
  if (!quota || isUnlimited(quota)) return false;
  const remaining = quotaAmount(quota.toolQuotaRemaining);
  return remaining !== null && remaining <= 0;
}
