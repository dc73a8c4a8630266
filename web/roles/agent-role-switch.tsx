// The two tabs above the chat's conversation list: the conversations by agent, or role management.
import { cn } from "../ui/cn";

export type RoleListMode = "agents" | "roles";

export interface AgentRoleSwitchProps {
  value: RoleListMode;
  onChange: (value: RoleListMode) => void;
}

const TABS: readonly { value: RoleListMode; label: string }[] = [
  { value: "agents", label: "智能体" },
  { value: "roles", label: "角色管理" },
];

export function AgentRoleSwitch({ value, onChange }: AgentRoleSwitchProps) {
  return (
    <div role="tablist" className="flex gap-1 rounded-lg bg-muted p-1">
      {TABS.map((tab) => {
        const active = tab.value === value;
        return (
          <button
            key={tab.value}
            type="button"
            role="tab"
            aria-selected={active}
            onClick={() => onChange(tab.value)}
            className={cn(
              "flex-1 cursor-pointer rounded-md px-2 py-1 text-xs font-medium transition-colors",
              active ? "bg-card text-foreground shadow-sm" : "text-muted-foreground hover:text-foreground",
            )}
          >
            {tab.label}
          </button>
        );
      })}
    </div>
  );
}
