import { cn } from "../ui/cn";
import { Spinner } from "../ui/spinner";
import { SettingsSection } from "./settings-section";
import { useLaunchAtLogin } from "./use-launch-at-login";

export function AutostartSection() {
  const { available, enabled, switching, toggle } = useLaunchAtLogin();
  return (
    <SettingsSection title="开机自启动" description="系统启动时自动运行 Tolvane">
      <div className="flex items-center gap-3">
        <button
          type="button"
          role="switch"
          aria-checked={enabled}
          aria-label="开机自启动"
          disabled={!available || switching}
          onClick={() => void toggle()}
          className={cn(
            "relative inline-flex h-6 w-11 shrink-0 cursor-pointer items-center rounded-full transition-colors disabled:cursor-not-allowed disabled:opacity-50",
            enabled ? "bg-primary" : "bg-input",
          )}
        >
          <span className={cn("inline-block size-5 rounded-full bg-white shadow transition-transform", enabled ? "translate-x-5" : "translate-x-0.5")} />
        </button>
        {switching && <Spinner />}
      </div>
      {!available && <p className="text-sm text-muted-foreground">此功能仅在桌面客户端中可用</p>}
    </SettingsSection>
  );
}
