// A stand-in for the desktop shell's bridge in unit tests: `window.__TOLVANE_IPC__` with a call
// log, application commands answered from a table, and the HTTP service's four commands played
// by a handler that sees each request as the shell would receive it.
import type { BridgeEvent, TolvaneIpc } from "../shell-ipc/bridge";

export interface SeenRequest {
  rid: number;
  method: string;
  url: string;
  headers: [string, string][];
  // The decoded body; null when the page sent none.
  body: string | null;
  header(name: string): string | undefined;
}

export interface ScriptedAnswer {
  status?: number;
  statusText?: string;
  headers?: Record<string, string>;
  body?: string | Uint8Array;
  // The body is handed out in this many pieces (one by default).
  pieces?: number;
  // The head never comes; only a cancel ends the wait.
  hang?: boolean;
}

export type HttpScript = (request: SeenRequest) => ScriptedAnswer | Promise<ScriptedAnswer>;

export interface BridgeCall {
  cmd: string;
  args: Record<string, unknown>;
}

interface Transfer {
  request: SeenRequest;
  pieces: Uint8Array[];
  cancelled: boolean;
  waiting: ((reason: string) => void)[];
}

export interface ScriptedBridge {
  calls: BridgeCall[];
  requests: SeenRequest[];
  callsOf(cmd: string): BridgeCall[];
  emit(event: string, payload: unknown): void;
  uninstall(): void;
}

function splitBody(body: Uint8Array, pieces: number): Uint8Array[] {
  if (body.length === 0) return [];
  const size = Math.ceil(body.length / Math.max(1, pieces));
  const out: Uint8Array[] = [];
  for (let start = 0; start < body.length; start += size) out.push(body.subarray(start, start + size));
  return out;
}

export function installScriptedBridge(
  options: { http?: HttpScript; commands?: Record<string, (args: Record<string, unknown>) => unknown> } = {},
): ScriptedBridge {
  const calls: BridgeCall[] = [];
  const requests: SeenRequest[] = [];
  const transfers = new Map<number, Transfer>();
  const listeners = new Map<string, Map<number, (event: BridgeEvent) => void>>();
  let nextId = 1;

  const transferOf = (args: Record<string, unknown>) => {
    const transfer = transfers.get(Number(args.rid));
    if (!transfer) throw `unknown request id ${String(args.rid)}`;
    return transfer;
  };
  const untilCancelled = (transfer: Transfer) =>
    new Promise<never>((_, reject) => {
      if (transfer.cancelled) reject("request cancelled");
      else transfer.waiting.push(reject);
    });

  const http: Record<string, (args: Record<string, unknown>) => unknown> = {
    "plugin:http|fetch": (args) => {
      const config = args.clientConfig as { method: string; url: string; headers: [string, string][]; data: string | null };
      const rid = nextId++;
      const headers = config.headers;
      const request: SeenRequest = {
        rid,
        method: config.method,
        url: config.url,
        headers,
        body: config.data === null ? null : Buffer.from(config.data, "base64").toString("utf8"),
        header: (name) => headers.find(([key]) => key.toLowerCase() === name.toLowerCase())?.[1],
      };
      requests.push(request);
      transfers.set(rid, { request, pieces: [], cancelled: false, waiting: [] });
      return rid;
    },
    "plugin:http|fetch_send": async (args) => {
      const transfer = transferOf(args);
      const answer = await Promise.race([
        Promise.resolve(options.http ? options.http(transfer.request) : { status: 404 }),
        untilCancelled(transfer),
      ]);
      if (answer.hang) return untilCancelled(transfer);
      if (transfer.cancelled) throw "request cancelled";
      const body = typeof answer.body === "string" ? new TextEncoder().encode(answer.body) : (answer.body ?? new Uint8Array());
      transfer.pieces = splitBody(body, answer.pieces ?? 1);
      return {
        status: answer.status ?? 200,
        statusText: answer.statusText ?? "",
        url: transfer.request.url,
        headers: Object.entries(answer.headers ?? {}),
        rid: transfer.request.rid,
      };
    },
    "plugin:http|fetch_read_body": async (args) => {
      const transfer = transferOf(args);
      if (transfer.cancelled) throw "request cancelled";
      // Each piece arrives in a later turn, as the shell's answers do.
      await new Promise((resolve) => setTimeout(resolve, 0));
      if (transfer.cancelled) throw "request cancelled";
      const piece = transfer.pieces.shift();
      return piece ? { data: Buffer.from(piece).toString("base64"), done: false } : { data: "", done: true };
    },
    "plugin:http|fetch_cancel": (args) => {
      const transfer = transferOf(args);
      transfer.cancelled = true;
      for (const reject of transfer.waiting.splice(0)) reject("request cancelled");
      return null;
    },
    "plugin:event|listen": () => nextId++,
    "plugin:event|unlisten": () => null,
  };

  const ipc: TolvaneIpc = {
    async invoke(cmd, args = {}) {
      calls.push({ cmd, args });
      const handler = options.commands?.[cmd] ?? http[cmd];
      if (!handler) throw `Command ${cmd} not found`;
      return handler(args);
    },
    async listen(event, handler) {
      const id = (await ipc.invoke("plugin:event|listen", { event, target: { kind: "Any" } })) as number;
      const forEvent = listeners.get(event) ?? new Map();
      listeners.set(event, forEvent);
      forEvent.set(id, handler);
      return () => {
        forEvent.delete(id);
      };
    },
  };
  window.__TOLVANE_IPC__ = ipc;

  return {
    calls,
    requests,
    callsOf: (cmd) => calls.filter((call) => call.cmd === cmd),
    emit(event, payload) {
      for (const [id, handler] of listeners.get(event) ?? []) handler({ event, id, payload });
    },
    uninstall() {
      delete window.__TOLVANE_IPC__;
    },
  };
}
