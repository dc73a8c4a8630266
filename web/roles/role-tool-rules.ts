// The role editor's rules for tools, apart from any view: how a stored role opens in the form, how
// a tool change moves the MCP servers, and how the ticked tools become the `disallowed_tools` the
// agent side obeys (the agent side knows no allow list, only what it must not use).
import type { BuiltinTool, CustomRole, McpTool, NewCustomRole, RoleTheme } from "../domain/agent-role";

export const REQUIRED_TOOLS: readonly string[] = ["Read", "Task"];
// Never offered and always disallowed: a role's agent runs without anyone to answer it.
export const HIDDEN_TOOL = "AskUserQuestion";
export const DEFAULT_MCP_SERVERS: readonly string[] = ["xiaohongshu-mcp", "memory-mcp"];
export const DEFAULT_ROLE_ICON = "🤖";

/** MCP tool id to the names of its internal tools the user ticked. */
export type InternalToolsSelection = Record<string, string[]>;

export interface RoleForm {
  name: string;
  description: string;
  icon: string;
  system_prompt: string;
  greeting: string;
  mcp_servers: string[];
  allowed_tools: string[];
  disallowed_tools: string[];
  theme?: RoleTheme | null;
}

export interface OpenedRole {
  form: RoleForm;
  internalSelection: InternalToolsSelection;
}

export const internalToolEntry = (toolId: string, toolName: string): string => `mcp__${toolId}__${toolName}`;

// First occurrence keeps its place.
const unique = (ids: readonly string[]): string[] => [...new Set(ids)];

export function newRoleForm(): RoleForm {
  return {
    name: "",
    description: "",
    icon: DEFAULT_ROLE_ICON,
    system_prompt: "",
    greeting: "",
    mcp_servers: [...DEFAULT_MCP_SERVERS],
    allowed_tools: unique([...REQUIRED_TOOLS, ...DEFAULT_MCP_SERVERS]),
    disallowed_tools: [],
  };
}

/**
 * The internal tools ticked again for a stored role: those of every ticked sidecar tool that its
 * `disallowed_tools` does not name; a tool with nothing left gets no entry.
 */
export function internalSelectionOf(allowedTools: readonly string[], disallowedTools: readonly string[], sidecarTools: readonly McpTool[]): InternalToolsSelection {
  const disallowed = new Set(disallowedTools);
  const selection: InternalToolsSelection = {};
  for (const tool of sidecarTools) {
    const internal = tool.internalTools ?? [];
    if (internal.length === 0 || !allowedTools.includes(tool.id)) continue;
    const ticked = internal.map(({ name }) => name).filter((name) => !disallowed.has(internalToolEntry(tool.id, name)));
    if (ticked.length > 0) selection[tool.id] = ticked;
  }
  return selection;
}

export function openRole(role: CustomRole | null | undefined, sidecarTools: readonly McpTool[]): OpenedRole {
  if (!role) return { form: newRoleForm(), internalSelection: {} };
  const allowed = unique([...REQUIRED_TOOLS, ...(role.allowed_tools ?? []), ...(role.mcp_servers ?? [])]);
  const disallowed = role.disallowed_tools ?? [];
  return {
    form: {
      name: role.name,
      description: role.description,
      icon: role.icon,
      system_prompt: role.system_prompt,
      greeting: role.greeting ?? "",
      mcp_servers: [...(role.mcp_servers ?? [])],
      allowed_tools: allowed,
      disallowed_tools: [...disallowed],
      theme: role.theme,
    },
    internalSelection: internalSelectionOf(allowed, disallowed, sidecarTools),
  };
}

/**
 * Rebuilt from scratch on every save: "AskUserQuestion"; every built-in not ticked, in the order
 * of the tools answer; then the unticked internal tools of each ticked sidecar tool whose ticked
 * list is neither empty nor complete (both mean the whole tool). Repeats stay.
 */
export function buildDisallowedTools(
  allowedTools: readonly string[],
  builtinTools: readonly BuiltinTool[],
  sidecarTools: readonly McpTool[],
  selection: InternalToolsSelection,
): string[] {
  const allowed = new Set(allowedTools);
  const disallowed = [HIDDEN_TOOL];
  for (const tool of builtinTools) if (!allowed.has(tool.id)) disallowed.push(tool.id);
  for (const tool of sidecarTools) {
    const internal = (tool.internalTools ?? []).map(({ name }) => name);
    if (internal.length === 0 || !allowed.has(tool.id)) continue;
    const ticked = new Set(selection[tool.id] ?? []);
    const tickedCount = internal.filter((name) => ticked.has(name)).length;
    if (tickedCount === 0 || tickedCount === internal.length) continue;
    for (const name of internal) if (!ticked.has(name)) disallowed.push(internalToolEntry(tool.id, name));
  }
  return disallowed;
}

/** A new tool list from the selector: the MCP servers become its ids that are loaded sidecar tools. */
export function withToolChange(form: RoleForm, allowedTools: string[], sidecarTools: readonly McpTool[]): RoleForm {
  const sidecarIds = new Set(sidecarTools.map((tool) => tool.id));
  return { ...form, allowed_tools: allowedTools, mcp_servers: allowedTools.filter((id) => sidecarIds.has(id)) };
}

/** What the editor hands on: the form with its rebuilt `disallowed_tools`, over the stored role when there is one. */
export function savedRecord(role: CustomRole | null | undefined, form: RoleForm, disallowedTools: string[]): CustomRole | NewCustomRole {
  const { theme, ...fields } = form;
  const record = { ...fields, disallowed_tools: disallowedTools };
  return role ? { ...role, ...record, theme } : record;
}

// Selector list rules. Ticks are added in the order the tools are shown, after those already there.
export function tickAll(selected: readonly string[], shownIds: readonly string[]): string[] {
  return unique([...selected, ...shownIds]);
}

/** Unticks the shown tools; the required built-ins stay ticked. */
export function untickAll(selected: readonly string[], shownIds: readonly string[], keep: readonly string[] = []): string[] {
  const dropped = new Set(shownIds.filter((id) => !keep.includes(id)));
  return selected.filter((id) => !dropped.has(id));
}

export function withoutSelection(selection: InternalToolsSelection, toolIds: readonly string[]): InternalToolsSelection {
  const next = { ...selection };
  for (const id of toolIds) delete next[id];
  return next;
}

/** One internal tool ticked or unticked; unticking the last one drops the tool's entry. */
export function toggleInternalTool(selection: InternalToolsSelection, toolId: string, toolName: string): InternalToolsSelection {
  const ticked = selection[toolId] ?? [];
  const next = ticked.includes(toolName) ? ticked.filter((name) => name !== toolName) : [...ticked, toolName];
  if (next.length === 0) return withoutSelection(selection, [toolId]);
  return { ...selection, [toolId]: next };
}

/** The tools of an answer the editor works with: the built-ins as answered (the hidden one is only not shown), and the sidecar MCP tools. */
export function offeredTools(answer: { builtinTools?: BuiltinTool[]; mcpTools?: McpTool[] }): { builtinTools: BuiltinTool[]; sidecarTools: McpTool[] } {
  return {
    builtinTools: answer.builtinTools ?? [],
    sidecarTools: (answer.mcpTools ?? []).filter((tool) => tool.type === "sidecar"),
  };
}
