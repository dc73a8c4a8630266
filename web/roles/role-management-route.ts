// Role management is the chat page's "角色管理" tab; a picker elsewhere that offers "管理角色" opens
// the chat page with that tab chosen.
import { useCallback } from "react";
import { useNavigate } from "react-router";

const CHAT_PATH = "/create/chat";
const ROLE_MANAGEMENT_STATE = { listView: "roles" } as const;

export function asksForRoleManagement(locationState: unknown): boolean {
  return typeof locationState === "object" && locationState !== null && (locationState as { listView?: unknown }).listView === ROLE_MANAGEMENT_STATE.listView;
}

export function useOpenRoleManagement(): () => void {
  const navigate = useNavigate();
  return useCallback(() => void navigate(CHAT_PATH, { state: ROLE_MANAGEMENT_STATE }), [navigate]);
}
