// Texts of the library: how long ago a blogger was looked up, the request that hands a batch of
// bloggers to the AI, and what a failure says.
const MINUTE_MS = 60_000;
const HOUR_MS = 60 * MINUTE_MS;
const DAY_MS = 24 * HOUR_MS;
const MONTH_DAYS = 30;

/** "刚刚", "{n} 分钟前", "{n} 小时前", "{n} 天前", "{n} 个月前"; empty for a time that does not read. */
export function lookedUpAgo(time: string | number | null | undefined, now: number): string {
  if (time === null || time === undefined || time === "") return "";
  const at = typeof time === "number" ? time : new Date(time).getTime();
  if (!Number.isFinite(at)) return "";
  const elapsed = Math.max(0, now - at);
  if (elapsed < MINUTE_MS) return "刚刚";
  if (elapsed < HOUR_MS) return `${Math.floor(elapsed / MINUTE_MS)} 分钟前`;
  if (elapsed < DAY_MS) return `${Math.floor(elapsed / HOUR_MS)} 小时前`;
  const days = Math.floor(elapsed / DAY_MS);
  if (days < MONTH_DAYS) return `${days} 天前`;
  return `${Math.floor(days / MONTH_DAYS)} 个月前`;
}

/** What the immersive chat is asked about bloggers sunk into a draft. */
export function batchAnalysisText(bloggers: number): string {
  return `帮我分析这篇笔记沉淀的 ${bloggers} 位对标博主, 优先查本地已采集的画像 + 笔记缓存 (毫秒级出结果, 别去实时拉小红书), 看他们人设定位、内容主题、标题/开头/钩子上的共性套路, 给我 3 个针对这篇笔记可借鉴的具体方案, 分析完把结论沉淀到笔记备忘.`;
}

export function batchAnalysisToast(isNewDraft: boolean, bloggers: number): string {
  return isNewDraft ? `已新建草稿 · ${bloggers} 位博主已加入, AI 分析中` : `已加入现有草稿 · ${bloggers} 位博主, AI 分析中`;
}

export const detailPath = (userId: string, autoAnalyze = false) =>
  `/dashboard/bloggers/${encodeURIComponent(userId)}${autoAnalyze ? "?autoAnalyze=1" : ""}`;

export const matrixPath = (userIds: readonly string[]) => `/dashboard/bloggers/matrix?userIds=${encodeURIComponent(userIds.join(","))}`;

/** An error's message, or `fallback` for an error without one or a thrown non-error. */
export const failureText = (error: unknown, fallback: string) => (error instanceof Error && error.message) || fallback;
