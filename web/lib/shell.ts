// The page's way into the desktop shell. Every interface is loaded on first use, and only after
// `isDesktopShell()`, so that the page still loads and runs in a plain browser; outside the shell
// the calls reject and callers use their fallbacks.
import { errorText } from "./error-text";
import type { BridgeEvent, Unlisten } from "./shell-ipc/bridge";
import type { InvokeOptions } from "./shell-ipc/core";
import type { EmitTarget, EventHandler, ListenOptions } from "./shell-ipc/event";
import type { ShellFetch } from "./shell-ipc/http";

export type { BridgeEvent, EmitTarget, EventHandler, InvokeOptions, ListenOptions, ShellFetch, Unlisten };

export function isDesktopShell(): boolean {
  return typeof window !== "undefined" && window.__TOLVANE_IPC__ != null;
}

function outsideShell(what: string): string {
  return `${what} needs the desktop shell`;
}

async function shellModule<T>(what: string, load: () => Promise<T>): Promise<T> {
  if (!isDesktopShell()) throw outsideShell(what);
  return load();
}

export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}, options?: InvokeOptions): Promise<T> {
  const core = await shellModule(cmd, () => import("./shell-ipc/core"));
  return core.invoke<T>(cmd, args, options);
}

export async function listen<T = unknown>(event: string, handler: EventHandler<T>, options?: ListenOptions): Promise<Unlisten> {
  const events = await shellModule(`listen ${event}`, () => import("./shell-ipc/event"));
  return events.listen(event, handler, options);
}

export async function once<T = unknown>(event: string, handler: EventHandler<T>, options?: ListenOptions): Promise<Unlisten> {
  const events = await shellModule(`once ${event}`, () => import("./shell-ipc/event"));
  return events.once(event, handler, options);
}

export async function emit(event: string, payload?: unknown): Promise<void> {
  const events = await shellModule(`emit ${event}`, () => import("./shell-ipc/event"));
  return events.emit(event, payload);
}

export async function emitTo(target: EmitTarget, event: string, payload?: unknown): Promise<void> {
  const events = await shellModule(`emit ${event}`, () => import("./shell-ipc/event"));
  return events.emitTo(target, event, payload);
}

const loadAutostart = () => shellModule("autostart", () => import("./shell-ipc/autostart"));

export const autostart = {
  isEnabled: async (): Promise<boolean> => (await loadAutostart()).isEnabled(),
  enable: async (): Promise<void> => (await loadAutostart()).enable(),
  disable: async (): Promise<void> => (await loadAutostart()).disable(),
};

// Outside the shell the browser opens the address in a new tab instead.
export async function openUrl(url: string, withProgram?: string): Promise<void> {
  if (!isDesktopShell()) {
    window.open(url, "_blank", "noopener,noreferrer");
    return;
  }
  const opener = await import("./shell-ipc/opener");
  return opener.openUrl(url, withProgram);
}

let shellFetchLoad: Promise<ShellFetch | null> | null = null;

// The shell's fetch, loaded once and shared by every caller (concurrent first callers share the
// one load); null outside the shell or when it cannot be loaded, in which case a later call tries
// again.
export function loadShellFetch(): Promise<ShellFetch | null> {
  if (!isDesktopShell()) return Promise.resolve(null);
  shellFetchLoad ??= import("./shell-ipc/http").then(
    (http) => http.createShellFetch(),
    (error: unknown) => {
      console.warn("[Shell] HTTP fetch unavailable:", errorText(error));
      shellFetchLoad = null;
      return null;
    },
  );
  return shellFetchLoad;
}
