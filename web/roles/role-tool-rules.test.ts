import { describe, expect, it } from "vitest";

import { roleEditorTools } from "../../tests/fakes/cloud-backend.mjs";
import {
  buildDisallowedTools,
  newRoleForm,
  offeredTools,
  openRole,
  savedRecord,
  tickAll,
  toggleInternalTool,
  untickAll,
  withToolChange,
  REQUIRED_TOOLS,
  type InternalToolsSelection,
} from "./role-tool-rules";
import type { CustomRole, McpTool } from "../domain/agent-role";

// Built-ins in answer order: Read, WebSearch, AskUserQuestion, Task, Bash, Write. Sidecars:
// xiaohongshu-mcp (search_notes, get_note_detail, get_blogger_profile), memory-mcp (none),
// image-editor-mcp (crop_image).
const { builtinTools, sidecarTools } = offeredTools(roleEditorTools() as Parameters<typeof offeredTools>[0]);
const XHS = "xiaohongshu-mcp";
const xhs = (name: string) => `mcp__${XHS}__${name}`;

const stored = (fields: Partial<CustomRole>): CustomRole => ({
  id: "r-1",
  name: "选题助手",
  description: "d",
  icon: "🧭",
  system_prompt: "p",
  greeting: null,
  mcp_servers: [],
  allowed_tools: [],
  disallowed_tools: [],
  theme: null,
  created_at: 1_700_000_000,
  updated_at: 1_700_000_001,
  ...fields,
});

describe("the tools answer the editor works with", () => {
  it("keeps every built-in, the hidden one too, and only the sidecar MCP tools", () => {
    expect(builtinTools.map((tool) => tool.id)).toEqual(["Read", "WebSearch", "AskUserQuestion", "Task", "Bash", "Write"]);
    expect(sidecarTools.map((tool) => tool.id)).toEqual([XHS, "memory-mcp", "image-editor-mcp"]);
  });
});

describe("buildDisallowedTools", () => {
  const everyBuiltin = builtinTools.map((tool) => tool.id);
  it.each<[string, string[], InternalToolsSelection, string[]]>([
    [
      "a new role untouched: the hidden tool, then every built-in but Read and Task in answer order",
      newRoleForm().allowed_tools,
      {},
      ["AskUserQuestion", "WebSearch", "AskUserQuestion", "Bash", "Write"],
    ],
    ["every built-in ticked disallows only the hidden tool", everyBuiltin, {}, ["AskUserQuestion"]],
    [
      "one of three internal tools unticked disallows exactly that one, after the built-ins",
      [...everyBuiltin, XHS],
      { [XHS]: ["search_notes", "get_blogger_profile"] },
      ["AskUserQuestion", xhs("get_note_detail")],
    ],
    [
      "one of three ticked disallows the other two in the tool's own order",
      ["Read", "Task", XHS],
      { [XHS]: ["get_blogger_profile"] },
      ["AskUserQuestion", "WebSearch", "AskUserQuestion", "Bash", "Write", xhs("search_notes"), xhs("get_note_detail")],
    ],
    ["an empty selection disallows none of the internal tools", [...everyBuiltin, XHS], { [XHS]: [] }, ["AskUserQuestion"]],
    ["no selection at all disallows none", [...everyBuiltin, XHS], {}, ["AskUserQuestion"]],
    [
      "a complete selection disallows none",
      [...everyBuiltin, XHS],
      { [XHS]: ["get_blogger_profile", "search_notes", "get_note_detail"] },
      ["AskUserQuestion"],
    ],
    ["the selection of an unticked MCP tool counts for nothing", everyBuiltin, { [XHS]: ["search_notes"] }, ["AskUserQuestion"]],
    [
      "a selected name the tool does not have does not make the list complete",
      [...everyBuiltin, XHS],
      { [XHS]: ["search_notes", "get_note_detail", "gone"] },
      ["AskUserQuestion", xhs("get_blogger_profile")],
    ],
  ])("%s", (_label, allowed, selection, expected) => {
    expect(buildDisallowedTools(allowed, builtinTools, sidecarTools, selection)).toEqual(expected);
  });
});

describe("opening a role", () => {
  it("fills a new role with the defaults", () => {
    expect(openRole(null, sidecarTools)).toEqual({
      form: {
        name: "",
        description: "",
        icon: "🤖",
        system_prompt: "",
        greeting: "",
        mcp_servers: ["xiaohongshu-mcp", "memory-mcp"],
        allowed_tools: ["Read", "Task", "xiaohongshu-mcp", "memory-mcp"],
        disallowed_tools: [],
      },
      internalSelection: {},
    });
  });

  it.each<[string, Partial<CustomRole>, string[]]>([
    ["the required tools come first, then allowed_tools, then mcp_servers", { allowed_tools: ["Bash"], mcp_servers: ["memory-mcp"] }, ["Read", "Task", "Bash", "memory-mcp"]],
    ["repeats keep their first place", { allowed_tools: ["Task", XHS, "Read"], mcp_servers: [XHS, "role-mcp"] }, ["Read", "Task", XHS, "role-mcp"]],
    ["an empty role still has the required tools", {}, ["Read", "Task"]],
  ])("rebuilds allowed_tools: %s", (_label, fields, expected) => {
    expect(openRole(stored(fields), sidecarTools).form.allowed_tools).toEqual(expected);
  });

  it("copies the fields, an absent greeting as empty text, and keeps the theme and the stored disallowed list", () => {
    const theme = { bg: "bg-a", text: "text-a", icon_bg: "bg-b" };
    const { form } = openRole(stored({ theme, disallowed_tools: ["Bash"], mcp_servers: ["memory-mcp"] }), sidecarTools);
    expect(form).toEqual({
      name: "选题助手",
      description: "d",
      icon: "🧭",
      system_prompt: "p",
      greeting: "",
      mcp_servers: ["memory-mcp"],
      allowed_tools: ["Read", "Task", "memory-mcp"],
      disallowed_tools: ["Bash"],
      theme,
    });
  });

  it.each<[string, Partial<CustomRole>, InternalToolsSelection]>([
    ["ticks the internal tools not disallowed", { allowed_tools: [XHS], disallowed_tools: [xhs("get_note_detail")] }, { [XHS]: ["search_notes", "get_blogger_profile"] }],
    ["nothing disallowed ticks all of them", { allowed_tools: [XHS, "image-editor-mcp"] }, { [XHS]: ["search_notes", "get_note_detail", "get_blogger_profile"], "image-editor-mcp": ["crop_image"] }],
    ["a tool reached through mcp_servers only counts as ticked", { mcp_servers: ["image-editor-mcp"] }, { "image-editor-mcp": ["crop_image"] }],
    ["an unticked tool gets no entry", { disallowed_tools: [xhs("search_notes")] }, {}],
    ["a tool with all its internal tools disallowed gets no entry", { allowed_tools: ["image-editor-mcp"], disallowed_tools: ["mcp__image-editor-mcp__crop_image"] }, {}],
  ])("internal selection: %s", (_label, fields, expected) => {
    expect(openRole(stored(fields), sidecarTools).internalSelection).toEqual(expected);
  });

  it("before the tools have loaded there is no internal selection", () => {
    expect(openRole(stored({ allowed_tools: [XHS] }), []).internalSelection).toEqual({});
  });

  it("a saved role reopens with exactly the internal tools that were ticked", () => {
    const form = { ...newRoleForm(), name: "n" };
    const selection = { [XHS]: ["get_note_detail"] };
    const saved = savedRecord(null, form, buildDisallowedTools(form.allowed_tools, builtinTools, sidecarTools, selection));
    const role = stored({ ...saved, theme: null });
    expect(openRole(role, sidecarTools).internalSelection).toEqual(selection);
  });
});

describe("savedRecord", () => {
  it("a new role carries the form without theme or id", () => {
    const form = { ...newRoleForm(), name: "n" };
    const record = savedRecord(null, form, ["AskUserQuestion"]);
    expect(record).toEqual({ ...form, disallowed_tools: ["AskUserQuestion"] });
    expect(record).not.toHaveProperty("theme");
  });

  it("an existing role keeps its id, timestamps and stored theme", () => {
    const theme = { bg: "bg-a", text: "text-a", icon_bg: "bg-b" };
    const role = stored({ theme });
    const { form } = openRole(role, sidecarTools);
    expect(savedRecord(role, { ...form, name: "改名" }, ["AskUserQuestion"])).toEqual({
      ...role,
      name: "改名",
      greeting: "",
      allowed_tools: ["Read", "Task"],
      disallowed_tools: ["AskUserQuestion"],
    });
  });
});

describe("tool changes", () => {
  it.each<[string, string[], McpTool[], string[]]>([
    ["mcp_servers become the ticked sidecar tools, in list order", ["Read", "image-editor-mcp", "Task", XHS], sidecarTools, ["image-editor-mcp", XHS]],
    ["ids of tools that are not loaded sidecars are no servers", ["Read", "Task", "web-fetch", "role-mcp"], sidecarTools, []],
    ["with no sidecar tools loaded there are none", ["Read", XHS], [], []],
  ])("%s", (_label, allowed, loaded, servers) => {
    const next = withToolChange(newRoleForm(), allowed, loaded);
    expect(next.allowed_tools).toEqual(allowed);
    expect(next.mcp_servers).toEqual(servers);
  });

  const tick = (selected: string[], shown: string[]) => tickAll(selected, shown);
  const untickBuiltins = (selected: string[], shown: string[]) => untickAll(selected, shown, REQUIRED_TOOLS);
  const untickMcp = (selected: string[], shown: string[]) => untickAll(selected, shown);
  it.each<[string, (selected: string[], shown: string[]) => string[], string[], string[], string[]]>([
    ["全选 adds the shown tools after those ticked", tick, ["Task", XHS], ["Read", "Bash", "Task", "Write"], ["Task", XHS, "Read", "Bash", "Write"]],
    ["取消全选 of the built-ins keeps Read and Task", untickBuiltins, ["Read", "Task", "Bash", XHS, "Write"], ["Read", "Bash", "Task", "Write"], ["Read", "Task", XHS]],
    ["取消全选 leaves the tools that are not shown", untickBuiltins, ["Read", "Task", "Bash", "Write"], ["Bash"], ["Read", "Task", "Write"]],
    ["取消全选 of the MCP tools removes them all", untickMcp, ["Read", XHS, "memory-mcp"], [XHS, "memory-mcp"], ["Read"]],
  ])("%s", (_label, action, selected, shown, expected) => {
    expect(action(selected, shown)).toEqual(expected);
  });

  it.each<[string, InternalToolsSelection, string, InternalToolsSelection]>([
    ["ticking adds the name", {}, "search_notes", { [XHS]: ["search_notes"] }],
    ["ticking another appends it", { [XHS]: ["search_notes"] }, "get_note_detail", { [XHS]: ["search_notes", "get_note_detail"] }],
    ["unticking one keeps the rest", { [XHS]: ["search_notes", "get_note_detail"] }, "search_notes", { [XHS]: ["get_note_detail"] }],
    ["unticking the last drops the entry", { [XHS]: ["search_notes"], other: ["x"] }, "search_notes", { other: ["x"] }],
  ])("internal tools: %s", (_label, selection, name, expected) => {
    expect(toggleInternalTool(selection, XHS, name)).toEqual(expected);
  });
});
