import { cva } from "class-variance-authority";
import { BarChart3, Building2, Compass, PenLine, Settings, Workflow, type LucideIcon } from "lucide-react";
import { lazy, Suspense, useMemo, useRef, useState } from "react";
import { useLocation, useNavigate } from "react-router";

import { HAS_DATA_KEY, storedFlag, TRACK_COMPLETE_KEY } from "../../lib/stored-value";
import { cn } from "../../ui/cn";
import { useOutsidePress } from "../../ui/use-outside-press";
import { useXiaohongshuMcp } from "../../xiaohongshu/use-xiaohongshu-mcp";

// The panel loads on its first opening, so that its code stays out of the first load.
const UserAccountPanel = lazy(async () => ({ default: (await import("../../account/panel/user-account-panel")).UserAccountPanel }));

export type NavItemId = "dashboard" | "research" | "ops" | "create" | "profile";
export type ActiveNavItem = NavItemId | "settings";

interface NavItem {
  id: NavItemId;
  label: string;
  icon: LucideIcon;
}

const ITEMS: Record<NavItemId, NavItem> = {
  dashboard: { id: "dashboard", label: "看数据", icon: BarChart3 },
  research: { id: "research", label: "调研", icon: Compass },
  ops: { id: "ops", label: "运营", icon: Workflow },
  create: { id: "create", label: "做内容", icon: PenLine },
  profile: { id: "profile", label: "运营主体", icon: Building2 },
};

// Someone who already has data starts from it; everyone else starts with research.
const ORDER_WITH_DATA: NavItemId[] = ["dashboard", "research", "ops", "create", "profile"];
const ORDER_WITHOUT_DATA: NavItemId[] = ["research", "ops", "create", "dashboard", "profile"];

// Path prefixes in the order they are tried; anything that matches none shows the dashboard.
const PREFIXES: [string, NavItemId][] = [
  ["research", "research"],
  ["track", "research"],
  ["ops", "ops"],
  ["discover", "research"],
  ["create", "create"],
  ["chat", "create"],
  ["dashboard", "dashboard"],
  ["profile", "profile"],
];

export function activeNavItem(pathname: string): ActiveNavItem {
  const path = pathname.replace(/^\//, "");
  if (path === "settings") return "settings";
  return PREFIXES.find(([prefix]) => path.startsWith(prefix))?.[1] ?? "dashboard";
}

const railButton = cva(
  "relative flex w-[60px] cursor-pointer flex-col items-center gap-1 rounded-lg py-2 text-[13px] leading-none transition-colors [&_svg]:size-5",
  {
    variants: {
      active: {
        true: "bg-[#DDE9FF] font-semibold text-[#3370FF]",
        false: "text-[#4E5969] hover:bg-[#E4E6EB] hover:text-[#1F2329]",
      },
    },
  },
);

export interface NavigationRailProps {
  userAvatar?: string;
  onLogout: () => void | Promise<void>;
}

export function NavigationRail({ userAvatar, onLogout }: NavigationRailProps) {
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const { status } = useXiaohongshuMcp();
  const active = activeNavItem(pathname);

  // Read again on every move, since the pages set these flags as the user gets going.
  const { order, marked } = useMemo(() => {
    const hasData = storedFlag(HAS_DATA_KEY);
    const marks = new Set<NavItemId>();
    if (storedFlag(TRACK_COMPLETE_KEY)) marks.add("research");
    if (hasData) marks.add("dashboard");
    return { order: hasData ? ORDER_WITH_DATA : ORDER_WITHOUT_DATA, marked: marks };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the stored flags are read again on every move, which only the path tells
  }, [pathname]);

  const [panelOpen, setPanelOpen] = useState(false);
  // Held by the account panel once it is shown beside the avatar.
  const panelRef = useRef<HTMLDivElement>(null);
  // A press anywhere but the panel and the avatar closes the panel.
  const avatarRef = useOutsidePress<HTMLButtonElement>(panelOpen, () => setPanelOpen(false), panelRef);

  const running = status.running;

  return (
    <nav aria-label="主导航" className="flex h-full w-[72px] shrink-0 flex-col items-center gap-1 border-r border-[#DEE0E3] bg-[#F2F3F5] py-3">
      <img src="/logo.png" alt="Kelvra AI" className="mb-3 size-9 rounded-lg object-contain" />

      {order.map((id) => {
        const { label, icon: Icon } = ITEMS[id];
        const isActive = active === id;
        return (
          <button
            key={id}
            type="button"
            aria-current={isActive ? "page" : undefined}
            className={railButton({ active: isActive })}
            onClick={() => navigate(`/${id}`)}
          >
            <Icon aria-hidden />
            <span>{label}</span>
            {marked.has(id) && !isActive && (
              <span data-mark="complete" aria-hidden className="absolute top-1.5 right-2.5 size-1.5 rounded-full bg-success" />
            )}
          </button>
        );
      })}

      <div className="mt-auto mb-1 h-px w-10 bg-[#DEE0E3]" role="separator" />

      <div className="relative">
        <button
          ref={avatarRef}
          type="button"
          aria-label="账号"
          aria-expanded={panelOpen}
          onClick={() => setPanelOpen((open) => !open)}
          className="relative flex size-9 cursor-pointer items-center justify-center rounded-full bg-[#DDE9FF] text-sm font-semibold text-[#3370FF]"
        >
          {userAvatar ? <img src={userAvatar} alt="" className="size-full rounded-full object-cover" /> : "U"}
          <span
            title={running ? "小红书服务运行中" : "小红书服务已停止"}
            className={cn(
              "absolute -right-0.5 -bottom-0.5 size-2.5 rounded-full border-2 border-[#F2F3F5]",
              running ? "bg-success" : "bg-[#C9CDD4]",
            )}
          />
        </button>
        {panelOpen && (
          // The avatar sits 18 px inside the rail's edge; the panel opens 12 px beyond it.
          <div ref={panelRef} className="absolute bottom-0 left-full z-50 ml-[30px]">
            <Suspense fallback={null}>
              <UserAccountPanel onClose={() => setPanelOpen(false)} onLogout={onLogout} />
            </Suspense>
          </div>
        )}
      </div>

      <button
        type="button"
        aria-current={active === "settings" ? "page" : undefined}
        className={cn(railButton({ active: active === "settings" }), "mt-1")}
        onClick={() => navigate("/settings")}
      >
        <Settings aria-hidden />
        <span>设置</span>
      </button>
    </nav>
  );
}
