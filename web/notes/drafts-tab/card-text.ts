// What a card of the drafts tab says about its draft: the status badge, the last update and the
// tags it has room for.
import type { DraftStatus } from "../../lib/xiaohongshu-api";

export type BadgeTone = "muted" | "success" | "danger" | "info";

const BADGES: Record<DraftStatus, { label: string; tone: BadgeTone }> = {
  draft: { label: "草稿", tone: "muted" },
  published: { label: "已发布", tone: "success" },
  failed: { label: "失败", tone: "danger" },
  scheduled: { label: "定时", tone: "info" },
};

/** A status the service may add later reads as a draft. */
export const statusBadge = (status: DraftStatus | string) => BADGES[status as DraftStatus] ?? BADGES.draft;

// One formatter for every card: making one per card costs more than drawing the card.
const UPDATED = new Intl.DateTimeFormat("zh-CN", { month: "long", day: "numeric", hour: "2-digit", minute: "2-digit", hour12: false });

/** "3月1日 16:05"; nothing for a time that does not parse. */
export function updatedText(time: string | null | undefined): string {
  if (!time) return "";
  const at = Date.parse(time);
  return Number.isFinite(at) ? UPDATED.format(at) : "";
}

export const SHOWN_TAGS = 3;

/** The first three tags and how many more there are. */
export function shownTags(tags: readonly string[]): { shown: string[]; more: number } {
  return { shown: tags.slice(0, SHOWN_TAGS), more: Math.max(0, tags.length - SHOWN_TAGS) };
}

export const titleOrUntitled = (title: string | null | undefined) => title?.trim() || "无标题";
