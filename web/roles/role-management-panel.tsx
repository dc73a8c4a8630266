// Role management beside the chat: the user's own roles and the official ones, each to open for
// its memory, to edit (own roles), to hide from the agent lists or show again, and to delete (own
// roles, after asking).
import { Brain, ChevronDown, ChevronRight, Eye, EyeOff, Pencil, Plus, Trash2, Wrench, type LucideIcon } from "lucide-react";
import { useCallback, useEffect, useState } from "react";

import { Button } from "../ui/button";
import { cn } from "../ui/cn";
import { ConfirmDialog } from "../ui/confirm-dialog";
import { agentsStore } from "./agents-store";
import { isRoleBlacklisted, toggleRoleBlacklist } from "./role-blacklist";
import { createCustomRole, deleteCustomRole, getCustomRoles } from "./role-commands";
import { RoleEditModal } from "./role-edit-modal";
import { RoleIcon } from "./role-icon";
import { iconTileClasses } from "./role-tile";
import type { AgentRole, CustomRole, NewCustomRole, RoleTheme } from "../domain/agent-role";

// What the panel asks its host to do with a role: open its memory, or edit it.
export interface RoleAction {
  type: "memory" | "edit";
  roleId: string;
  roleName: string;
  roleIcon: string;
}

export interface RoleManagementPanelProps {
  onRoleAction?: (action: RoleAction) => void;
}

interface RoleRow {
  id: string;
  name: string;
  description: string;
  icon: string;
  theme?: RoleTheme | null;
  custom: boolean;
}

const customRow = (role: CustomRole): RoleRow => ({ ...role, id: role.id, custom: true });

function hiddenFlags(official: readonly AgentRole[], custom: readonly CustomRole[]): Record<string, boolean> {
  const flags: Record<string, boolean> = {};
  for (const agent of official) flags[String(agent.id)] = isRoleBlacklisted(agent.id);
  for (const role of custom) flags[role.id] = isRoleBlacklisted(role.id);
  return flags;
}

export function RoleManagementPanel({ onRoleAction }: RoleManagementPanelProps) {
  const officialAgents = agentsStore((state) => state.officialAgents);
  const refreshAgents = agentsStore((state) => state.refreshAgents);
  const refreshBlacklist = agentsStore((state) => state.refreshBlacklist);

  const [customRoles, setCustomRoles] = useState<CustomRole[]>([]);
  const [loading, setLoading] = useState(true);
  const [hidden, setHidden] = useState(() => hiddenFlags(officialAgents, []));
  const [expandedId, setExpandedId] = useState<string | null>(null);
  const [editorOpen, setEditorOpen] = useState(false);
  const [pendingDelete, setPendingDelete] = useState<RoleRow | null>(null);
  const [deleting, setDeleting] = useState(false);

  const loadCustomRoles = useCallback(async () => {
    try {
      setCustomRoles(await getCustomRoles());
    } catch (error) {
      console.error("加载自定义角色失败:", error);
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void loadCustomRoles();
  }, [loadCustomRoles]);

  const officialRows: RoleRow[] = officialAgents.map((agent) => ({ ...agent, id: String(agent.id), custom: false }));
  const customRows = customRoles.map(customRow);

  useEffect(() => {
    setHidden(hiddenFlags(officialAgents, customRoles));
  }, [officialAgents, customRoles]);

  const toggleHidden = (row: RoleRow) => {
    const nowHidden = toggleRoleBlacklist(row.id);
    setHidden((flags) => ({ ...flags, [row.id]: nowHidden }));
    refreshBlacklist();
  };

  const act = (type: RoleAction["type"], row: RoleRow) => {
    if (type === "memory") console.log("[RoleManagementPanel] memory clicked");
    onRoleAction?.({ type, roleId: row.id, roleName: row.name, roleIcon: row.icon });
  };

  const saveNewRole = async (role: NewCustomRole) => {
    await createCustomRole(role);
    await loadCustomRoles();
    await refreshAgents();
  };

  const confirmDelete = async () => {
    if (!pendingDelete || deleting) return;
    setDeleting(true);
    try {
      await deleteCustomRole(pendingDelete.id);
    } catch (error) {
      // The question stays open, so the user can try again or cancel.
      console.error("删除角色失败:", error);
      setDeleting(false);
      return;
    }
    await loadCustomRoles();
    await refreshAgents();
    setPendingDelete(null);
    setDeleting(false);
  };

  const renderRow = (row: RoleRow) => (
    <RoleRowView
      key={`${row.custom ? "custom" : "official"}-${row.id}`}
      row={row}
      hidden={hidden[row.id] === true}
      expanded={expandedId === row.id}
      onToggle={() => setExpandedId((current) => (current === row.id ? null : row.id))}
      onAction={(type) => act(type, row)}
      onToggleHidden={() => toggleHidden(row)}
      onDelete={() => setPendingDelete(row)}
    />
  );

  return (
    <div className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto py-2">
      <Button variant="outline" size="sm" className="w-full" onClick={() => setEditorOpen(true)}>
        <Plus aria-hidden />
        新建角色
      </Button>

      {customRows.length > 0 && (
        <section aria-label="自定义角色" className="flex flex-col gap-1">
          <h3 className="px-1 text-[11px] font-medium text-muted-foreground">自定义角色</h3>
          {customRows.map(renderRow)}
        </section>
      )}

      <section aria-label="系统角色" className="flex flex-col gap-1">
        <h3 className="px-1 text-[11px] font-medium text-muted-foreground">系统角色</h3>
        {loading ? <p className="px-1 py-2 text-xs text-muted-foreground">加载中...</p> : officialRows.map(renderRow)}
      </section>

      {/* Mounted only while open, so a closed editor forgets what was typed. */}
      {editorOpen && <RoleEditModal isOpen role={null} onClose={() => setEditorOpen(false)} onSave={saveNewRole} />}

      <ConfirmDialog
        isOpen={pendingDelete !== null}
        title="删除角色"
        message={pendingDelete ? `确定要删除「${pendingDelete.name}」吗？删除后无法恢复。` : ""}
        confirmText="删除"
        cancelText="取消"
        danger
        onConfirm={() => void confirmDelete()}
        onCancel={() => {
          if (!deleting) setPendingDelete(null);
        }}
      />
    </div>
  );
}

interface RoleRowViewProps {
  row: RoleRow;
  hidden: boolean;
  expanded: boolean;
  onToggle: () => void;
  onAction: (type: RoleAction["type"]) => void;
  onToggleHidden: () => void;
  onDelete: () => void;
}

function RoleRowView({ row, hidden, expanded, onToggle, onAction, onToggleHidden, onDelete }: RoleRowViewProps) {
  const Chevron = expanded ? ChevronDown : ChevronRight;
  return (
    <div data-role-row={row.id} className={cn("rounded-lg", hidden && "opacity-50", expanded && "bg-accent/60")}>
      <button
        type="button"
        aria-expanded={expanded}
        onClick={onToggle}
        className="flex w-full cursor-pointer items-center gap-2 rounded-lg px-1.5 py-1.5 text-left hover:bg-accent"
      >
        <Chevron className="size-3.5 shrink-0 text-muted-foreground" aria-hidden />
        <div className={cn("flex size-8 shrink-0 items-center justify-center overflow-hidden rounded-lg", iconTileClasses(row.theme, "bg-white"))}>
          <RoleIcon icon={row.icon} name={row.name} className="size-full text-base" />
        </div>
        <div className="min-w-0 flex-1">
          <div data-slot="name" className="truncate text-sm font-medium text-foreground">{row.name}</div>
          <div className="truncate text-[11px] text-muted-foreground">{row.description || (row.custom ? "自定义角色" : "系统角色")}</div>
        </div>
      </button>
      {expanded && (
        <div className="flex flex-col gap-0.5 px-2 pb-2 pl-7">
          <RowAction icon={Brain} label="记忆管理" onClick={() => onAction("memory")} />
          {row.custom && <RowAction icon={Pencil} label="编辑角色" onClick={() => onAction("edit")} />}
          {row.custom && <RowAction icon={Wrench} label="工具配置" onClick={() => onAction("edit")} />}
          <RowAction icon={hidden ? Eye : EyeOff} label={hidden ? "显示角色" : "隐藏角色"} onClick={onToggleHidden} />
          {row.custom && <RowAction icon={Trash2} label="删除角色" onClick={onDelete} danger />}
        </div>
      )}
    </div>
  );
}

interface RowActionProps {
  icon: LucideIcon;
  label: string;
  onClick: () => void;
  danger?: boolean;
}

function RowAction({ icon: Icon, label, onClick, danger = false }: RowActionProps) {
  return (
    <button
      type="button"
      onClick={onClick}
      className={cn(
        "flex cursor-pointer items-center gap-2 rounded-md px-2 py-1 text-left text-xs transition-colors",
        danger ? "text-danger hover:bg-danger-soft" : "text-foreground hover:bg-card",
      )}
    >
      <Icon className="size-3.5 shrink-0" aria-hidden />
      {label}
    </button>
  );
}
