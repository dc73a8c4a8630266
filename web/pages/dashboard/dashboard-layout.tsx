// "看数据" (/dashboard): it makes sure the local data service runs, then shows the area's three
// tabs above the chosen one and, beside the notes board, the keyword cloud and blogger briefs.
import { ArrowLeftRight } from "lucide-react";
import { useCallback, useMemo } from "react";
import { Link, Outlet, useLocation, useNavigate } from "react-router";

import { handNoteToAgent } from "../../chat/note-hand-over";
import type { TrendingItem } from "../../lib/xiaohongshu-api";
import type { RoleId } from "../../domain/agent-role";
import { useMainContext } from "../../domain/main-context";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { Spinner } from "../../ui/spinner";
import { DashboardAside } from "../../dashboard/aside/dashboard-aside";
import type { DashboardOutletContext } from "../../dashboard/dashboard-outlet";
import { useDashboardService } from "../../dashboard/use-dashboard-service";

const TABS = [
  { segment: "notes", to: "/dashboard/notes", label: "赛道看板" },
  { segment: "bloggers", to: "/dashboard/bloggers", label: "博主资产库" },
  { segment: "today", to: "/dashboard/today", label: "今日" },
] as const;

/** The tab of a path under /dashboard: its second segment, the notes board by default. */
function activeTab(pathname: string): string {
  const segment = pathname.split("/").filter(Boolean)[1];
  return TABS.some((tab) => tab.segment === segment) ? (segment as string) : "notes";
}

function ServiceStopped({ starting, error, onStart }: { starting: boolean; error: string | null; onStart: () => void }) {
  return (
    <div className="flex h-full flex-col items-center justify-center gap-3 bg-background p-8 text-center">
      <h1 className="text-xl font-semibold">看数据</h1>
      <p className="text-sm text-muted-foreground">启动服务后查看数据</p>
      {starting ? <Spinner size="lg" /> : <Button onClick={onStart}>启动服务</Button>}
      {error && !starting && <p className="max-w-md text-xs text-danger">{error}</p>}
    </div>
  );
}

export function DashboardLayout() {
  const { status, error, isStarting, start, stats } = useDashboardService();
  const { agents, createImage, setPendingNoteRef, setCurrentImageId } = useMainContext();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const tab = activeTab(pathname);

  const onSendToAgent = useCallback(
    (note: TrendingItem, roleId: RoleId) => {
      const agent = agents.find((item) => String(item.id) === String(roleId));
      if (!agent) return;
      void handNoteToAgent(note, agent, { createImage, setPendingNoteRef, setCurrentImageId, navigate }, "Dashboard");
    },
    [agents, createImage, setPendingNoteRef, setCurrentImageId, navigate],
  );
  const outlet = useMemo<DashboardOutletContext>(() => ({ agents, onSendToAgent }), [agents, onSendToAgent]);

  if (!status.running) return <ServiceStopped starting={isStarting} error={error} onStart={start} />;

  return (
    <div className="flex h-full min-h-0 flex-col bg-background">
      <header className="flex shrink-0 items-center justify-between gap-4 border-b bg-card px-6 pb-0 pt-4">
        <div className="flex flex-col gap-3">
          <div>
            <h1 className="text-lg font-semibold">看数据</h1>
            <p className="text-xs text-muted-foreground">追踪效果，优化策略</p>
          </div>
          <nav aria-label="看数据" className="-mb-px flex items-center gap-1">
            {TABS.map((item) => (
              <Link
                key={item.segment}
                to={item.to}
                aria-current={tab === item.segment ? "page" : undefined}
                className={cn(
                  "inline-flex items-center gap-1.5 border-b-2 px-3 pb-2 text-sm transition-colors",
                  tab === item.segment ? "border-primary font-semibold text-primary" : "border-transparent text-muted-foreground hover:text-foreground",
                )}
              >
                {item.label}
                {item.segment === "notes" && stats.my_notes_count > 0 && (
                  <span aria-label={`我的笔记 ${stats.my_notes_count} 篇`} className="rounded-full bg-primary/10 px-1.5 text-[11px] font-medium leading-4 text-primary">
                    {stats.my_notes_count}
                  </span>
                )}
              </Link>
            ))}
          </nav>
        </div>
        <Button variant="outline" size="sm" onClick={() => navigate("/track")}>
          <ArrowLeftRight aria-hidden />
          切换赛道
        </Button>
      </header>
      <div className="flex min-h-0 flex-1">
        <main className="min-w-0 flex-1 overflow-y-auto">
          <Outlet context={outlet} />
        </main>
        {tab === "notes" && <DashboardAside />}
      </div>
    </div>
  );
}
