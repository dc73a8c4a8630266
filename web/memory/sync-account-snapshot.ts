// "从我的账号同步": the snapshot text made afresh from the marked accounts and their cached
// platform profiles. Answers the text for the editor, or null when nothing should change.
import { confirmDialog, toast } from "../lib/dialogs";
import { memoryApi } from "../lib/memory-api";
import { fetchUserProfile, type BloggerProfileData } from "../lib/xiaohongshu-api";
import { buildAccountSnapshot } from "./build-account-snapshot";

async function cachedProfile(userId: string): Promise<BloggerProfileData | undefined> {
  const answer = await fetchUserProfile(userId, { cacheOnly: true }).catch(() => null);
  return answer?.success && answer.data ? answer.data : undefined;
}

export async function syncAccountSnapshot(currentText: string): Promise<string | null> {
  try {
    const accounts = (await memoryApi.listMyAccounts()) ?? [];
    if (accounts.length === 0) {
      toast.warn("还没标记任何账号. 请去 Dashboard / 博主资产库给自己账号勾上「我的账号」标签");
      return null;
    }
    if (currentText.trim() !== "") {
      const confirmed = await confirmDialog("当前已有内容, 点「覆盖」会替换全部 (没保存前可关闭页面取消; 想合并请取消后自己手动 merge).", {
        title: "覆盖现有内容?",
        variant: "warning",
        confirmText: "覆盖",
      });
      if (!confirmed) return null;
    }
    const found = await Promise.all(accounts.map(async (account) => [account.userId, await cachedProfile(account.userId)] as const));
    const profiles = Object.fromEntries(found.filter(([, profile]) => profile !== undefined));
    const missing = accounts.filter((account) => !profiles[account.userId]).length;
    const text = buildAccountSnapshot(accounts, profiles);
    if (missing > 0) toast.info(`已同步 ${accounts.length} 个账号, ${missing} 个缺档案 (去博主管理刷新一次再同步会更全)`);
    else toast.success(`已同步 ${accounts.length} 个账号 · 检查后点「保存」生效`);
    return text;
  } catch (error) {
    toast.error(`同步失败: ${(error instanceof Error && error.message) || "memory-mcp 未连接?"}`);
    return null;
  }
}
