// A custom role's editor in the chat page's content area: the stored role is loaded first, and a
// save updates it in place (or creates the role when the store no longer has it).
import { useEffect, useState } from "react";

import { errorText } from "../../lib/error-text";
import { RoleEditModal } from "../../roles/role-edit-modal";
import { createCustomRole, getCustomRoles, updateCustomRole } from "../../roles/role-commands";
import type { CustomRole, NewCustomRole } from "../../domain/agent-role";
import { Button } from "../../ui/button";
import { EmptyState } from "../../ui/empty-state";
import { Spinner } from "../../ui/spinner";

export interface InlineRoleEditorProps {
  roleId: string;
  onSaved: () => Promise<void>;
  onClose: () => void;
}

type Loaded = { state: "loading" } | { state: "ready"; role: CustomRole | null } | { state: "failed"; message: string };

// The editor's changes over the stored role; the lists the store needs are never left out.
export function mergedRole(stored: CustomRole, changes: CustomRole | NewCustomRole, nowSeconds: number): CustomRole {
  return {
    ...stored,
    ...changes,
    id: stored.id,
    mcp_servers: changes.mcp_servers ?? [],
    allowed_tools: changes.allowed_tools ?? [],
    disallowed_tools: changes.disallowed_tools ?? [],
    created_at: stored.created_at,
    updated_at: nowSeconds,
  };
}

export function InlineRoleEditor({ roleId, onSaved, onClose }: InlineRoleEditorProps) {
  const [loaded, setLoaded] = useState<Loaded>({ state: "loading" });

  useEffect(() => {
    let current = true;
    setLoaded({ state: "loading" });
    getCustomRoles().then(
      (roles) => current && setLoaded({ state: "ready", role: roles.find((role) => role.id === roleId) ?? null }),
      (error: unknown) => current && setLoaded({ state: "failed", message: errorText(error) }),
    );
    return () => {
      current = false;
    };
  }, [roleId]);

  if (loaded.state === "loading") {
    return (
      <div className="flex h-full items-center justify-center gap-2 text-sm text-muted-foreground">
        <Spinner size="sm" />
        加载中...
      </div>
    );
  }
  if (loaded.state === "failed") {
    return (
      <EmptyState
        className="h-full"
        title="加载角色失败"
        description={loaded.message}
        action={
          <Button variant="outline" size="sm" onClick={onClose}>
            返回
          </Button>
        }
      />
    );
  }

  const stored = loaded.role;
  const save = async (changes: CustomRole | NewCustomRole) => {
    if (stored) await updateCustomRole(stored.id, mergedRole(stored, changes, Math.floor(Date.now() / 1000)));
    else await createCustomRole(changes);
    await onSaved();
  };

  return <RoleEditModal isOpen inline role={stored} onClose={onClose} onSave={save} />;
}
