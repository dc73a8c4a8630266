// The "我的账号" text made from the accounts marked as the user's own and their cached platform
// profiles. Counts read as the Chinese reader expects them here (1.2万), not as the "w"/"k" of the
// benchmark summaries.
import type { MyAccount } from "../lib/memory-api";
import type { BloggerProfileData } from "../lib/xiaohongshu-api";

const grouping = new Intl.NumberFormat("zh-CN");

export function formatCount(value: unknown): string {
  const number = Number(value);
  if (!Number.isFinite(number) || number <= 0) return "0";
  if (number < 10_000) return grouping.format(number);
  if (number < 100_000) return `${(number / 10_000).toFixed(1)}万`;
  return `${Math.round(number / 10_000)}万`;
}

export function fanStage(fans: number): string {
  if (fans < 1_000) return "启动期";
  if (fans < 10_000) return "流量期";
  if (fans < 100_000) return "成长期";
  return "稳定期";
}

const countOf = (value: unknown) => {
  const number = Number(value);
  return Number.isFinite(number) ? number : 0;
};

const trimmed = (value: unknown) => (typeof value === "string" ? value.trim() : "");

function accountBlock(account: MyAccount, profile: BloggerProfileData | undefined): string {
  const lines = [`#### 小红书 @${account.nickname || account.userId}`];
  if (account.redId) lines.push(`- 小红书号：${account.redId}`);
  if (profile) {
    const fans = countOf(profile.interactions?.fans);
    lines.push(`- 粉丝：${formatCount(fans)}（**${fanStage(fans)}** · <1k 启动 / 1k-10k 流量 / 10k-100k 成长 / 100k+ 稳定）`);
    lines.push(`- 关注 ${formatCount(profile.interactions?.follows)} · 累计获赞与收藏 ${formatCount(profile.interactions?.likes)}`);
  } else {
    lines.push("- 粉丝 / 互动数据：（未采集账号档案，去 Dashboard / 博主资产库点该账号刷新一次）");
  }
  lines.push(`- 主页定位：${trimmed(profile?.description) || trimmed(account.note) || "（待补充）"}`);
  lines.push("- 历史爆款 / 发布频率：（待手动补充）");
  return lines.join("\n");
}

export function buildAccountSnapshot(
  accounts: MyAccount[],
  profiles: Record<string, BloggerProfileData | undefined>,
  now: Date = new Date(),
): string {
  return [
    "### 我的账号",
    "",
    accounts.map((account) => accountBlock(account, profiles[account.userId])).join("\n\n"),
    "",
    `> 自动生成于 ${now.toISOString().slice(0, 10)} · 来源：博主管理「我的账号」标签 + 已采集的账号档案缓存.`,
    "> 内容可手动修改; 重新点 ✨ 同步会全量覆盖.",
  ].join("\n");
}
