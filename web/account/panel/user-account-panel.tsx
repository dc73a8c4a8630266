// The signed-in user's own corner, beside the rail's avatar: the plan and what is left of it, the
// top-up picture, and the user's own platform accounts fed by the local data service.
import { LogOut } from "lucide-react";
import { useEffect, useState } from "react";

import { useUserStore } from "../../lib/stores/user-store";
import { Button } from "../../ui/button";
import { useXiaohongshuMcp } from "../../xiaohongshu";
import { Avatar } from "./avatar";
import { MyAccountsDialog } from "./my-accounts-dialog";
import { MyBloggersSection, type ServiceControls } from "./my-bloggers-section";
import { planLabel } from "./panel-figures";
import { QuotaSection } from "./quota-section";
import { TopUpDialog } from "./top-up-dialog";
import { useMyBloggers } from "./use-my-bloggers";

export interface UserAccountPanelProps {
  onClose: () => void;
  onLogout?: () => void | Promise<void>;
}

export function UserAccountPanel({ onClose, onLogout }: UserAccountPanelProps) {
  const name = useUserStore((state) => state.name);
  const avatar = useUserStore((state) => state.avatar);
  const quota = useUserStore((state) => state.quotaInfo);
  const getQuota = useUserStore((state) => state.getQuotaAction);

  const mcp = useXiaohongshuMcp();
  const running = mcp.status.running;
  const [starting, setStarting] = useState(false);
  const bloggers = useMyBloggers(running);

  const [dialogOpen, setDialogOpen] = useState(false);
  const [topUpOpen, setTopUpOpen] = useState(false);
  // The dialogs sit inside the panel, so that pressing in them does not count as leaving it.
  const [dialogHost, setDialogHost] = useState<HTMLDivElement | null>(null);

  useEffect(() => {
    void getQuota();
  }, [getQuota]);

  const service: ServiceControls = {
    running,
    error: mcp.error,
    starting,
    isStopping: mcp.isStopping,
    isLoggingIn: mcp.isLoggingIn,
    start: () => {
      setStarting(true);
      void mcp.startMcp().finally(() => setStarting(false));
    },
    stop: () => void mcp.stopMcp(),
    openLogin: () => {
      onClose();
      void mcp.openLogin();
    },
  };

  return (
    <div data-account-panel className="flex max-h-[calc(100vh-24px)] w-[320px] flex-col gap-4 overflow-y-auto rounded-xl border bg-card p-4 text-card-foreground shadow-xl">
      <header className="flex items-center gap-3">
        <Avatar src={avatar || undefined} className="size-10" />
        <div className="min-w-0 flex-1">
          <div className="truncate text-sm font-semibold">{name || "未登录"}</div>
          <div className="text-xs text-muted-foreground">Tolvane 用户</div>
        </div>
        <span className="shrink-0 rounded-full bg-primary/10 px-2 py-0.5 text-[11px] font-medium text-primary">
          {planLabel(quota?.quotaType)}
        </span>
      </header>

      <QuotaSection quota={quota} onTopUp={() => setTopUpOpen(true)} />

      <MyBloggersSection bloggers={bloggers} service={service} onManage={() => setDialogOpen(true)} />

      {onLogout && (
        <Button
          variant="ghost"
          className="justify-start text-muted-foreground hover:text-danger"
          onClick={() => {
            void onLogout();
            onClose();
          }}
        >
          <LogOut aria-hidden />
          退出登录
        </Button>
      )}

      <div ref={setDialogHost} />
      <MyAccountsDialog
        open={dialogOpen}
        accounts={bloggers.accounts}
        onClose={() => setDialogOpen(false)}
        onChange={() => void bloggers.reload()}
        container={dialogHost}
      />
      <TopUpDialog open={topUpOpen} onClose={() => setTopUpOpen(false)} container={dialogHost} />
    </div>
  );
}
