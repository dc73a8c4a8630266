// The object the desktop shell puts on every page it hosts; the modules in this folder are the
// only code that touches it.

export type Unlisten = () => void | Promise<void>;

export interface BridgeEvent<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

export interface TolvaneIpc {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (event: BridgeEvent) => void): Promise<Unlisten>;
}

declare global {
  interface Window {
    __TOLVANE_IPC__?: TolvaneIpc;
  }
}

export function bridge(): TolvaneIpc {
  const ipc = typeof window === "undefined" ? undefined : window.__TOLVANE_IPC__;
  if (!ipc) throw "the desktop shell's bridge is not available";
  return ipc;
}
