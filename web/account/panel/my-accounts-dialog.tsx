// The user's own platform accounts ("我的博主"), kept in the memory service: a list with a remove
// button per account and a field that takes a pasted profile link or a bare user id.
import { Loader2, Trash2 } from "lucide-react";
import { useState } from "react";

import { memoryApi, type MyAccount } from "../../lib/memory-api";
import { fetchUserProfile } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { CloseButton } from "../../ui/close-button";
import { onEnterKey } from "../../ui/enter-key";
import { Input } from "../../ui/input";
import { ModalFrame, ModalFrameTitle } from "../../ui/modal-frame";
import { errorMessage } from "../failure-text";
import { AccountAvatar } from "./avatar";

const BARE_ID = /^[0-9a-f]{24}$/i;
const PROFILE_PATH_ID = /\/user\/profile\/([0-9a-f]{24})/i;
const ANY_ID = /[0-9a-f]{24}/i;

/** The platform user id in a pasted profile link or a bare id; undefined when there is none. */
export function extractXhsUserId(text: string): string | undefined {
  const trimmed = text.trim();
  if (BARE_ID.test(trimmed)) return trimmed;
  return PROFILE_PATH_ID.exec(trimmed)?.[1] ?? ANY_ID.exec(trimmed)?.[0];
}

export const NO_USER_ID = "没识别出 userId — 粘贴小红书主页 URL 或直接输入 24 位 ID";
const ALREADY_LISTED = "这个账号已经在我的账号列表里了";

export interface MyAccountsDialogProps {
  open: boolean;
  accounts: MyAccount[];
  onClose: () => void;
  /** Called after every successful add or remove, so that the owner reloads the list. */
  onChange: () => void;
  /** The element the dialog is put in, for an owner that closes when pressed outside itself. */
  container?: Element | null;
}

// What the platform says about the account; an account is added even when that cannot be read.
async function platformDetails(userId: string): Promise<Pick<MyAccount, "nickname" | "avatar" | "redId">> {
  try {
    const result = await fetchUserProfile(userId, { source: "dom" });
    if (!result.success) return {};
    const { nickname, avatar, redId } = result.data;
    return { nickname, avatar, redId };
  } catch {
    return {};
  }
}

export function MyAccountsDialog({ open, accounts, onClose, onChange, container }: MyAccountsDialogProps) {
  const [input, setInput] = useState("");
  const [adding, setAdding] = useState(false);
  const [message, setMessage] = useState("");
  const [removing, setRemoving] = useState<string | null>(null);

  const add = async () => {
    if (adding || !input.trim()) return;
    const userId = extractXhsUserId(input);
    if (!userId) {
      setMessage(NO_USER_ID);
      return;
    }
    if (accounts.some((account) => account.userId === userId)) {
      setMessage(ALREADY_LISTED);
      return;
    }
    setAdding(true);
    setMessage("");
    try {
      const details = await platformDetails(userId);
      await memoryApi.addMyAccount({ userId, ...details });
      setInput("");
      onChange();
    } catch (error) {
      setMessage(errorMessage(error) ?? "添加失败");
    } finally {
      setAdding(false);
    }
  };

  const remove = async (userId: string) => {
    setRemoving(userId);
    try {
      await memoryApi.removeMyAccount(userId);
      onChange();
    } catch {
      // The account stays listed; there is nothing more to say about it.
    } finally {
      setRemoving(null);
    }
  };

  return (
    <ModalFrame open={open} onDismiss={onClose} container={container} className="w-[440px]">
      <div className="flex items-center justify-between border-b px-5 py-3">
        <ModalFrameTitle className="text-base font-semibold">
          管理我的账号<span className="font-normal text-muted-foreground"> · {accounts.length}</span>
        </ModalFrameTitle>
        <CloseButton onClick={onClose} className="text-muted-foreground hover:bg-accent" />
      </div>

      <div className="max-h-[280px] overflow-y-auto px-5 py-3">
        {accounts.length === 0 ? (
          <p className="py-6 text-center text-sm text-muted-foreground">还没有标记的账号 — 在下方粘贴主页链接添加</p>
        ) : (
          <ul className="flex flex-col gap-2">
            {accounts.map((account) => (
              <li key={account.userId} className="flex items-center gap-3 rounded-lg border px-3 py-2">
                <AccountAvatar account={account} className="size-9" />
                <div className="min-w-0 flex-1">
                  <div className="truncate text-sm font-medium">{account.nickname || account.userId}</div>
                  <div className="truncate text-xs text-muted-foreground">
                    {account.redId ? `小红书号 ${account.redId}` : account.userId}
                  </div>
                </div>
                <button
                  type="button"
                  title="移除"
                  aria-label="移除"
                  disabled={removing === account.userId}
                  onClick={() => void remove(account.userId)}
                  className="cursor-pointer rounded p-1 text-muted-foreground hover:bg-danger-soft hover:text-danger disabled:cursor-default"
                >
                  {removing === account.userId ? (
                    <Loader2 className="size-4 animate-spin" aria-hidden />
                  ) : (
                    <Trash2 className="size-4" aria-hidden />
                  )}
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>

      <div className="flex flex-col gap-2 border-t px-5 py-4">
        <div className="text-sm font-medium">添加新账号</div>
        <div className="flex gap-2">
          <Input
            value={input}
            placeholder="粘贴小红书主页 URL 或 24 位 userId"
            onChange={(event) => {
              setInput(event.target.value);
              setMessage("");
            }}
            onKeyDown={onEnterKey(() => void add())}
          />
          <Button disabled={adding || !input.trim()} onClick={() => void add()}>
            {adding ? "添加中" : "添加"}
          </Button>
        </div>
        {message && (
          <p role="alert" className="text-xs text-danger">
            {message}
          </p>
        )}
        <p className="text-xs text-muted-foreground">从小红书 App 分享主页 / 浏览器复制主页 URL 都可以</p>
      </div>
    </ModalFrame>
  );
}
