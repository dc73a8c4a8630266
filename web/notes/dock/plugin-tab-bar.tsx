// The dock's tab row: one tab per plugin with its badge, and the cross that closes the panel.
import { cva } from "class-variance-authority";
import { X } from "lucide-react";

import type { DockTabId } from "../workspace-layout-store";
import type { DockPlugin } from "./dock-plugin";

const tabVariants = cva(
  "relative flex min-w-[64px] flex-1 cursor-pointer flex-col items-center gap-1 rounded-md px-1.5 py-1.5 text-xs leading-none whitespace-nowrap transition-colors [&_svg]:size-4 [&_svg]:shrink-0",
  {
    variants: {
      active: {
        true: "bg-[#DDE9FF] font-semibold text-[#3370FF]",
        false: "text-[#4E5969] hover:bg-[#E4E6EB] hover:text-[#1F2329]",
      },
    },
  },
);

export const tabTooltip = (plugin: Pick<DockPlugin, "label" | "description">) =>
  plugin.description ? `${plugin.label} · ${plugin.description}` : plugin.label;

// Nothing to show for no count; past two digits the exact number stops mattering.
export function badgeText(badge: number | undefined): string | null {
  if (badge === undefined || !(badge > 0)) return null;
  return badge > 99 ? "99+" : String(badge);
}

export interface PluginTabBarProps {
  plugins: DockPlugin[];
  activeTabId: DockTabId;
  onTabChange: (tabId: DockTabId) => void;
  onClose: () => void;
}

export function PluginTabBar({ plugins, activeTabId, onTabChange, onClose }: PluginTabBarProps) {
  return (
    <div className="flex shrink-0 items-center gap-1 border-b border-[#DEE0E3] px-2 py-1.5">
      <div role="tablist" aria-label="工作台面板" className="flex min-w-0 flex-1 items-center gap-1 overflow-x-auto">
        {plugins.map((plugin) => {
          const { id, label, icon: Icon } = plugin;
          const active = id === activeTabId;
          const badge = badgeText(plugin.badge);
          return (
            <button
              key={id}
              type="button"
              role="tab"
              aria-selected={active}
              data-tab-id={id}
              title={tabTooltip(plugin)}
              className={tabVariants({ active })}
              onClick={() => onTabChange(id)}
            >
              <Icon aria-hidden />
              <span>{label}</span>
              {badge !== null && (
                <span
                  data-badge
                  className="absolute top-0.5 left-[calc(50%+6px)] min-w-4 rounded-full bg-danger px-1 text-center text-[10px] leading-4 font-semibold text-white"
                >
                  {badge}
                </span>
              )}
            </button>
          );
        })}
      </div>
      <button
        type="button"
        title="关闭面板"
        aria-label="关闭面板"
        onClick={onClose}
        className="flex size-7 shrink-0 cursor-pointer items-center justify-center rounded-md text-[#4E5969] hover:bg-[#E4E6EB] hover:text-[#1F2329]"
      >
        <X className="size-4" aria-hidden />
      </button>
    </div>
  );
}
