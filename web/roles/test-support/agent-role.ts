// An agent role for tests: the given id and name, the robot icon, the default theme, no tools.
import { DEFAULT_ROLE_THEME } from "../catalogue";
import type { AgentRole, RoleId } from "../../domain/agent-role";

export const testAgentRole = (id: RoleId, name: string, fields: Partial<AgentRole> = {}): AgentRole => ({
  id,
  name,
  description: "",
  greeting: "",
  systemPrompt: "",
  icon: "🤖",
  theme: DEFAULT_ROLE_THEME,
  mcpServers: {},
  scriptTools: [],
  ...fields,
});
