// The native role store and icon files. Every wrapper passes the native side's error text on as
// the rejection, unchanged.
import { v4 as uuidv4 } from "uuid";
import { invoke } from "../lib/shell";
import type { CustomRole, NewCustomRole } from "../domain/agent-role";

export function getCustomRoles(): Promise<CustomRole[]> {
  return invoke<CustomRole[]>("get_custom_roles");
}

// The id is always made here, whatever the input carried. The store replaces the millisecond
// timestamps with its own whole seconds.
export function createCustomRole(role: NewCustomRole): Promise<CustomRole> {
  const now = Date.now();
  const record: CustomRole = {
    id: uuidv4(),
    name: role.name,
    description: role.description,
    icon: role.icon,
    system_prompt: role.system_prompt,
    greeting: role.greeting,
    mcp_servers: role.mcp_servers ?? [],
    allowed_tools: role.allowed_tools ?? [],
    disallowed_tools: role.disallowed_tools ?? [],
    theme: role.theme,
    created_at: now,
    updated_at: now,
  };
  return invoke<CustomRole>("create_custom_role", { role: record });
}

export function updateCustomRole(id: string, role: CustomRole): Promise<CustomRole> {
  return invoke<CustomRole>("update_custom_role", { id, role });
}

export async function deleteCustomRole(id: string): Promise<void> {
  await invoke("delete_custom_role", { id });
}

// Answers the icon reference ("role/user/<roleId>/icon.png" or ".jpg") to put into the role.
export function saveRoleIcon(roleId: string, imageData: string): Promise<string> {
  return invoke<string>("save_role_icon", { roleId, imageData });
}

// A role store icon reference ("role/user/..." or "role-icons/...") to its picture as a data URL.
export function readRoleIcon(iconPath: string): Promise<string> {
  return invoke<string>("read_role_icon", { iconPath });
}
