// The left column: the profile fields, the operating assets and the roles whose memories can be
// read, or only the one role the page was opened for.
import { ArrowLeft } from "lucide-react";
import type { ReactNode } from "react";

import { RoleIcon } from "../roles";
import { cn } from "../ui/cn";
import { PREFERENCE_FIELDS, PROFILE_FIELDS, selectionId, type MemorySelection } from "./memory-fields";

export interface SidebarRole {
  id: string;
  name: string;
  icon: string;
}

export interface MemorySidebarProps {
  selected: MemorySelection;
  roles: SidebarRole[];
  // Opened for one role: that role only, under "当前角色".
  singleRole: boolean;
  onSelect: (selection: MemorySelection) => void;
  onBack?: () => void;
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className="flex flex-col gap-0.5">
      <h2 className="px-2 pt-3 pb-1 text-xs font-medium text-muted-foreground">{title}</h2>
      {children}
    </section>
  );
}

function Item({ active, onClick, children }: { active: boolean; onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      aria-current={active ? "true" : undefined}
      onClick={onClick}
      className={cn(
        "flex w-full cursor-pointer items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm",
        active ? "bg-[#CF4217]/10 font-medium text-[#CF4217]" : "text-foreground/80 hover:bg-black/5",
      )}
    >
      {children}
    </button>
  );
}

export function MemorySidebar({ selected, roles, singleRole, onSelect, onBack }: MemorySidebarProps) {
  const activeId = selectionId(selected);
  const fieldItems = (fields: typeof PROFILE_FIELDS) =>
    fields.map((field) => {
      const selection: MemorySelection = { kind: "field", field };
      return (
        <Item key={field.key} active={selectionId(selection) === activeId} onClick={() => onSelect(selection)}>
          {field.label}
        </Item>
      );
    });

  return (
    <nav aria-label="记忆项" className="flex w-56 shrink-0 flex-col overflow-y-auto border-r border-black/5 bg-white/60 px-2 pb-4">
      {onBack && (
        <button type="button" onClick={onBack} className="mt-3 flex cursor-pointer items-center gap-1 px-2 text-xs text-muted-foreground hover:text-foreground">
          <ArrowLeft className="size-3.5" aria-hidden />
          返回对话
        </button>
      )}
      <h1 className="px-2 pt-4 text-base font-semibold">运营主体</h1>
      <Section title="我的画像">{fieldItems(PROFILE_FIELDS)}</Section>
      <Section title="运营资产">{fieldItems(PREFERENCE_FIELDS)}</Section>
      <Section title={singleRole ? "当前角色" : "角色记忆"}>
        {roles.map((role) => {
          const selection: MemorySelection = { kind: "role", roleId: role.id, roleName: role.name, roleIcon: role.icon };
          return (
            <Item key={role.id} active={selectionId(selection) === activeId} onClick={() => onSelect(selection)}>
              <span aria-hidden className="shrink-0">
                <RoleIcon icon={role.icon} name={role.name} className="size-5 rounded text-base" />
              </span>
              <span className="min-w-0 truncate">{role.name}</span>
            </Item>
          );
        })}
      </Section>
    </nav>
  );
}
