// What every agent receives as context: the operating profile, the operating assets and each
// role's dated memories. The page of "/profile", and inside the chat page for one role.
import { useMemo } from "react";

import { agentsStore } from "../roles";
import { cn } from "../ui/cn";
import { FieldPanel } from "./field-panel";
import { PROFILE_FIELDS, type MemorySelection } from "./memory-fields";
import { PAGE_BACKGROUND } from "./memory-look";
import { MemorySidebar, type SidebarRole } from "./memory-sidebar";
import { RoleMemories } from "./role-memories";
import { useFieldEditor } from "./use-field-editor";

export interface MemoryPageProps {
  roleId?: string;
  roleName?: string;
  roleIcon?: string;
  onBack?: () => void;
}

export function MemoryPage({ roleId, roleName, roleIcon, onBack }: MemoryPageProps) {
  const singleRole = roleId !== undefined && roleId !== "";
  const editor = useFieldEditor(
    singleRole
      ? { kind: "role", roleId, roleName: roleName ?? roleId, roleIcon: roleIcon ?? "" }
      : { kind: "field", field: PROFILE_FIELDS[0]! },
  );
  const agents = agentsStore((state) => state.agents);
  const roles = useMemo<SidebarRole[]>(
    () => (singleRole ? [{ id: roleId, name: roleName ?? roleId, icon: roleIcon ?? "" }] : agents.map(({ id, name, icon }) => ({ id: String(id), name, icon }))),
    [singleRole, roleId, roleName, roleIcon, agents],
  );
  const { selection } = editor;

  return (
    <div className={cn("flex h-full min-h-0 w-full", PAGE_BACKGROUND)}>
      <MemorySidebar selected={selection} roles={roles} singleRole={singleRole} onSelect={(next: MemorySelection) => editor.select(next)} onBack={onBack} />
      <section aria-label="记忆内容" className="flex min-h-0 min-w-0 flex-1 flex-col overflow-y-auto p-6">
        {selection.kind === "field" ? (
          <FieldPanel key={selection.field.key} field={selection.field} editor={editor} />
        ) : (
          <RoleMemories key={selection.roleId} roleId={selection.roleId} roleName={selection.roleName} roleIcon={selection.roleIcon} />
        )}
      </section>
    </div>
  );
}
