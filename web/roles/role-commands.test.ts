import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installScriptedBridge, type ScriptedBridge } from "../lib/testing/scripted-bridge";
import { createCustomRole, deleteCustomRole, getCustomRoles, readRoleIcon, saveRoleIcon, updateCustomRole } from "./role-commands";
import type { CustomRole } from "../domain/agent-role";

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

const stored: CustomRole = {
  id: "r-1",
  name: "选题助手",
  description: "",
  icon: "🧭",
  system_prompt: "你负责选题。",
  greeting: null,
  mcp_servers: ["xiaohongshu-mcp"],
  allowed_tools: [],
  disallowed_tools: [],
  theme: null,
  created_at: 1_700_000_000,
  updated_at: 1_700_000_000,
};

let bridge: ScriptedBridge;

beforeEach(() => {
  bridge = installScriptedBridge({
    commands: {
      get_custom_roles: () => [stored],
      create_custom_role: (args) => args.role,
      update_custom_role: (args) => args.role,
      delete_custom_role: (args) => {
        if (args.id !== stored.id) throw `角色不存在: ${String(args.id)}`;
        return null;
      },
      save_role_icon: (args) => `role/user/${String(args.roleId)}/icon.jpg`,
      read_role_icon: () => "data:image/jpeg;base64,AAAA",
    },
  });
});

afterEach(() => {
  bridge.uninstall();
  vi.useRealTimers();
});

describe("role command wrappers", () => {
  it.each([
    ["getCustomRoles", () => getCustomRoles(), "get_custom_roles", {}, [stored]],
    ["updateCustomRole", () => updateCustomRole("r-1", stored), "update_custom_role", { id: "r-1", role: stored }, stored],
    ["deleteCustomRole", () => deleteCustomRole("r-1"), "delete_custom_role", { id: "r-1" }, undefined],
    [
      "saveRoleIcon",
      () => saveRoleIcon("r-1", "data:image/jpeg;base64,AAAA"),
      "save_role_icon",
      { roleId: "r-1", imageData: "data:image/jpeg;base64,AAAA" },
      "role/user/r-1/icon.jpg",
    ],
    ["readRoleIcon", () => readRoleIcon("role/user/r-1/icon.jpg"), "read_role_icon", { iconPath: "role/user/r-1/icon.jpg" }, "data:image/jpeg;base64,AAAA"],
  ])("%s sends %s with camelCase keys", async (_name, call, cmd, args, answer) => {
    await expect(call()).resolves.toEqual(answer);
    expect(bridge.calls).toEqual([{ cmd, args }]);
  });

  it("passes the native error text on unchanged", async () => {
    await expect(deleteCustomRole("missing")).rejects.toBe("角色不存在: missing");
  });

  it("rejects with a text outside the desktop shell", async () => {
    bridge.uninstall();
    await expect(getCustomRoles()).rejects.toEqual(expect.any(String));
  });
});

describe("createCustomRole", () => {
  it("makes a fresh v4 id, millisecond timestamps and empty lists for what is missing", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(1_717_171_717_123);
    const theme = { bg: "bg-a", text: "text-a", icon_bg: "bg-b" };

    const created = await createCustomRole({
      id: "chosen-by-caller",
      name: "新角色",
      description: "d",
      icon: "🐱",
      system_prompt: "p",
      greeting: "嗨",
      theme,
    });

    expect(created.id).toMatch(UUID_V4);
    expect(created).toEqual({
      id: created.id,
      name: "新角色",
      description: "d",
      icon: "🐱",
      system_prompt: "p",
      greeting: "嗨",
      mcp_servers: [],
      allowed_tools: [],
      disallowed_tools: [],
      theme,
      created_at: 1_717_171_717_123,
      updated_at: 1_717_171_717_123,
    });
  });

  it("works where the browser offers no randomUUID (no secure context) and never repeats an id", async () => {
    const original = Object.getOwnPropertyDescriptor(crypto, "randomUUID");
    Object.defineProperty(crypto, "randomUUID", { value: undefined, configurable: true });
    try {
      const input = { name: "n", description: "", icon: "🤖", system_prompt: "", mcp_servers: ["role-mcp"] };
      const [a, b] = await Promise.all([createCustomRole(input), createCustomRole(input)]);
      expect(a.id).toMatch(UUID_V4);
      expect(b.id).toMatch(UUID_V4);
      expect(a.id).not.toBe(b.id);
      expect(a.mcp_servers).toEqual(["role-mcp"]);
    } finally {
      if (original) Object.defineProperty(crypto, "randomUUID", original);
      else delete (crypto as { randomUUID?: unknown }).randomUUID;
    }
  });
});
