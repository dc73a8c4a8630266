// What the dashboard layout hands its tabs: the agents, and the road that sends a note to one.
import { useOutletContext } from "react-router";

import type { TrendingItem } from "../lib/xiaohongshu-api";
import type { AgentRole, RoleId } from "../domain/agent-role";

export interface DashboardOutletContext {
  agents: AgentRole[];
  onSendToAgent?: (note: TrendingItem, roleId: RoleId) => void;
}

export const useDashboardOutlet = () => useOutletContext<DashboardOutletContext>();
