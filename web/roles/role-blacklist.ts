// The roles the user has hidden from the agent lists. Ids are kept and compared as texts, so a
// cloud id 42 and the text "42" are the same entry.
import type { RoleId } from "../domain/agent-role";

const BLACKLIST_KEY = "tolvane_role_blacklist";

interface StoredBlacklist {
  blacklistedRoles?: unknown;
  updatedAt?: number;
}

export function getRoleBlacklist(): string[] {
  try {
    const raw = localStorage.getItem(BLACKLIST_KEY);
    if (!raw) return [];
    const stored = JSON.parse(raw) as StoredBlacklist | null;
    const list = stored?.blacklistedRoles;
    return Array.isArray(list) ? list.map(String) : [];
  } catch (error) {
    console.error("Failed to load blacklist:", error);
    return [];
  }
}

export function saveRoleBlacklist(list: RoleId[]): void {
  const stored: StoredBlacklist = { blacklistedRoles: list.map(String), updatedAt: Date.now() };
  localStorage.setItem(BLACKLIST_KEY, JSON.stringify(stored));
}

export function isRoleBlacklisted(id: RoleId): boolean {
  return getRoleBlacklist().includes(String(id));
}

export function addRoleToBlacklist(id: RoleId): void {
  try {
    const list = getRoleBlacklist();
    if (!list.includes(String(id))) list.push(String(id));
    saveRoleBlacklist(list);
  } catch (error) {
    console.error("Failed to add to blacklist:", error);
    throw error;
  }
}

export function removeRoleFromBlacklist(id: RoleId): void {
  try {
    saveRoleBlacklist(getRoleBlacklist().filter((hidden) => hidden !== String(id)));
  } catch (error) {
    console.error("Failed to remove from blacklist:", error);
    throw error;
  }
}

// Answers whether the role is hidden now.
export function toggleRoleBlacklist(id: RoleId): boolean {
  if (isRoleBlacklisted(id)) {
    removeRoleFromBlacklist(id);
    return false;
  }
  addRoleToBlacklist(id);
  return true;
}

export function withoutHidden<T extends { id: RoleId }>(roles: T[], hidden: readonly string[]): T[] {
  if (hidden.length === 0) return roles;
  return roles.filter((role) => !hidden.includes(String(role.id)));
}
