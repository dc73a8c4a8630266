import { LogOut, RotateCw } from "lucide-react";

import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";

export interface StartupState {
  serverStarting: boolean;
  serverError: string | null;
  serverRunning: boolean;
  hasClient: boolean;
  rolesLoading: boolean;
  // The role list finished loading and holds no role at all.
  rolesMissing: boolean;
}

interface StartupLine {
  text: string;
  failed: boolean;
}

export function startupLine(state: StartupState): StartupLine {
  if (state.serverStarting) return { text: "正在启动本地服务...", failed: false };
  if (state.serverError) return { text: `服务启动失败: ${state.serverError}`, failed: true };
  if (state.serverRunning && state.hasClient) {
    if (state.rolesLoading) return { text: "正在加载智能体...", failed: false };
    if (state.rolesMissing) return { text: "未能加载智能体角色", failed: true };
    return { text: "准备中...", failed: false };
  }
  if (state.serverRunning) return { text: "正在连接服务...", failed: false };
  return { text: "等待服务就绪...", failed: false };
}

export interface StartupScreenProps extends StartupState {
  onRetry: () => void;
  onLogout: () => void;
}

// Shown until the agent side is ready. A failure stays on screen with a way forward: try again,
// or sign out and come back as someone else.
export function StartupScreen({ onRetry, onLogout, ...state }: StartupScreenProps) {
  const line = startupLine(state);
  return (
    <div className="flex h-screen w-screen flex-col items-center justify-center gap-4 bg-background">
      <div className="relative flex size-20 items-center justify-center rounded-2xl bg-card shadow-sm">
        <span className="animate-pulse text-4xl" aria-hidden>
          🛍️
        </span>
        <span
          aria-hidden
          className={cn(
            "absolute right-1.5 bottom-1.5 size-2.5 animate-bounce rounded-full",
            state.serverError ? "bg-danger" : "bg-success",
          )}
        />
      </div>
      <h1 className="text-xl font-semibold text-foreground">Marnefo</h1>
      <p role="status" className={cn("max-w-md text-center text-sm", line.failed ? "text-danger" : "text-muted-foreground")}>
        {line.text}
      </p>
      {line.failed && (
        <div className="flex gap-2">
          <Button size="sm" onClick={onRetry}>
            <RotateCw aria-hidden />
            重试
          </Button>
          <Button size="sm" variant="outline" onClick={onLogout}>
            <LogOut aria-hidden />
            退出登录
          </Button>
        </div>
      )}
    </div>
  );
}
