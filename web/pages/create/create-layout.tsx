// The frame of the "做内容" area: the chat tab fills it edge to edge, the other tabs sit under a
// header with the two tab buttons.
import { cva } from "class-variance-authority";
import { Outlet, useLocation, useNavigate, useOutletContext } from "react-router";

import type { AgentRole } from "../../domain/agent-role";
import { useMainContext } from "../../domain/main-context";

export type CreateTabId = "chat" | "drafts";

export interface CreateOutletContext {
  agents: AgentRole[];
}

export const useCreateOutletContext = () => useOutletContext<CreateOutletContext>();

const TABS: { id: CreateTabId; label: string; path: string }[] = [
  { id: "chat", label: "AI 创作", path: "/create/chat" },
  { id: "drafts", label: "草稿箱", path: "/create/drafts" },
];

// The last segment names the tab; "/create" itself is the chat.
export function createTabOf(pathname: string): string {
  const segments = pathname.split("/").filter(Boolean);
  const last = segments.at(-1);
  return last === undefined || (segments.length === 1 && last === "create") ? "chat" : last;
}

const tabButton = cva("cursor-pointer rounded-md px-3 py-1.5 text-sm transition-colors", {
  variants: {
    active: {
      true: "bg-[#DDE9FF] font-semibold text-[#3370FF]",
      false: "text-[#4E5969] hover:bg-[#E4E6EB] hover:text-[#1F2329]",
    },
  },
});

export function CreateLayout() {
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const { agents } = useMainContext();
  const tab = createTabOf(pathname);
  const outlet = <Outlet context={{ agents } satisfies CreateOutletContext} />;

  if (tab === "chat") return <div className="flex h-full min-h-0 flex-col">{outlet}</div>;

  return (
    <div className="flex h-full min-h-0 flex-col bg-[#F7F8FA]">
      <header className="flex shrink-0 items-center gap-6 border-b border-[#DEE0E3] bg-card px-6 py-3">
        <div className="flex flex-col">
          <h1 className="text-base font-semibold text-[#1F2329]">做内容</h1>
          <p className="text-xs text-[#8F959E]">AI 辅助创作与发布</p>
        </div>
        <nav aria-label="做内容" className="flex items-center gap-1">
          {TABS.map(({ id, label, path }) => (
            <button
              key={id}
              type="button"
              aria-current={tab === id ? "page" : undefined}
              className={tabButton({ active: tab === id })}
              onClick={() => navigate(path)}
            >
              {label}
            </button>
          ))}
        </nav>
      </header>
      <div className="min-h-0 flex-1 overflow-hidden">{outlet}</div>
    </div>
  );
}
