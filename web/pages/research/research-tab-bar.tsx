// The tab bar of an area's layout (research, operations): one link per tab, the current one marked,
// and a green dot on each tab that already has data.
import { cva } from "class-variance-authority";
import { NavLink, Outlet } from "react-router";

import { cn } from "../../ui/cn";

export interface ResearchTab {
  to: string;
  label: string;
  hasData: boolean;
}

export interface ResearchTabBarProps {
  /** Names the navigation for assistive technology, e.g. "调研". */
  label: string;
  tabs: readonly ResearchTab[];
  className?: string;
}

const tabLink = cva("relative inline-flex items-center gap-2 rounded-md px-3 py-1.5 text-sm transition-colors", {
  variants: {
    active: {
      true: "bg-primary/10 font-semibold text-primary",
      false: "text-muted-foreground hover:bg-accent hover:text-foreground",
    },
  },
});

export function ResearchTabBar({ label, tabs, className }: ResearchTabBarProps) {
  return (
    <nav aria-label={label} className={cn("flex shrink-0 items-center gap-1 border-b bg-card px-6 py-2", className)}>
      {tabs.map((tab) => (
        <NavLink key={tab.to} to={tab.to} className={({ isActive }) => tabLink({ active: isActive })}>
          {tab.label}
          {tab.hasData && <span data-testid="tab-data-dot" aria-label="已有数据" className="size-1.5 rounded-full bg-success" />}
        </NavLink>
      ))}
    </nav>
  );
}

/** An area's frame: its tab bar above the page of the chosen tab. */
export function TabbedArea(props: ResearchTabBarProps) {
  return (
    <div className="flex h-full min-h-0 flex-col bg-background">
      <ResearchTabBar {...props} />
      <div className="min-h-0 flex-1 overflow-hidden">
        <Outlet />
      </div>
    </div>
  );
}
