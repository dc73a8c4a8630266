import { afterEach, describe, expect, it, vi } from "vitest";
import { autostart, emit, emitTo, invoke, isDesktopShell, listen, loadShellFetch, once, openUrl } from "./shell";
import { installScriptedBridge, type ScriptedBridge } from "./testing/scripted-bridge";

let bridge: ScriptedBridge | null = null;

afterEach(() => {
  bridge?.uninstall();
  bridge = null;
  vi.restoreAllMocks();
});

describe("inside the shell", () => {
  it.each<[string, () => Promise<unknown>, string, Record<string, unknown>]>([
    ["invoke", () => invoke("list_workspaces", { dirPath: "/x" }), "list_workspaces", { dirPath: "/x" }],
    ["invoke without arguments", () => invoke("get_workdir_path"), "get_workdir_path", {}],
    ["emit", () => emit("ws-file-drag-start", { path: "/a" }), "plugin:event|emit", { event: "ws-file-drag-start", payload: { path: "/a" } }],
    ["emitTo", () => emitTo("main", "ping", 1), "plugin:event|emit_to", { target: "main", event: "ping", payload: 1 }],
    ["autostart.isEnabled", () => autostart.isEnabled(), "plugin:autostart|is_enabled", {}],
    ["autostart.enable", () => autostart.enable(), "plugin:autostart|enable", {}],
    ["autostart.disable", () => autostart.disable(), "plugin:autostart|disable", {}],
    ["openUrl", () => openUrl("https://www.xiaohongshu.com/"), "plugin:opener|open_url", { url: "https://www.xiaohongshu.com/" }],
    ["openUrl with a program", () => openUrl("https://a.example/", "firefox"), "plugin:opener|open_url", { url: "https://a.example/", with: "firefox" }],
  ])("%s calls the bridge", async (_case, call, cmd, args) => {
    bridge = installScriptedBridge({ commands: { [cmd]: () => null } });
    await call();
    expect(bridge.calls).toEqual([{ cmd, args }]);
  });

  it("answers invoke with the command's value and rejects with its error text", async () => {
    bridge = installScriptedBridge({
      commands: {
        is_voice_recording: () => true,
        write_token_file: () => {
          throw "写入 token 文件失败: Permission denied";
        },
      },
    });
    expect(isDesktopShell()).toBe(true);
    expect(await invoke("is_voice_recording")).toBe(true);
    await expect(invoke("write_token_file", { token: "t" })).rejects.toBe("写入 token 文件失败: Permission denied");
  });

  it("hands events to listeners until they unlisten, and once only the first", async () => {
    bridge = installScriptedBridge();
    const heard: unknown[] = [];
    const heardOnce: unknown[] = [];
    const unlisten = await listen<number>("mcp-started", (event) => heard.push(event.payload));
    await once<number>("mcp-started", (event) => heardOnce.push(event.payload));
    bridge.emit("mcp-started", 1);
    bridge.emit("mcp-started", 2);
    await unlisten();
    bridge.emit("mcp-started", 3);
    expect(heard).toEqual([1, 2]);
    expect(heardOnce).toEqual([1]);
  });
});

describe("outside the shell", () => {
  it.each<[string, () => Promise<unknown>]>([
    ["invoke", () => invoke("get_workdir_path")],
    ["listen", () => listen("mcp-started", () => {})],
    ["emit", () => emit("x")],
    ["autostart", () => autostart.isEnabled()],
  ])("%s rejects with a text", async (_case, call) => {
    expect(isDesktopShell()).toBe(false);
    await expect(call()).rejects.toMatch(/needs the desktop shell$/);
  });

  it("has no shell fetch", async () => {
    expect(await loadShellFetch()).toBeNull();
  });

  it("opens links in a new browser tab", async () => {
    const open = vi.spyOn(window, "open").mockImplementation(() => null);
    await openUrl("https://a.example/");
    expect(open).toHaveBeenCalledWith("https://a.example/", "_blank", "noopener,noreferrer");
  });
});
