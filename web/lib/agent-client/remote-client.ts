// The agent client over one socket: requests matched to their replies by `requestId`, events handed
// to listeners by type and then to those of "*", and the session subscriptions that the server asks
// for in its replies, sent again after every reconnection.
import { lazyLogger } from "./logger";
import type {
  AgentEvent,
  ContextSource,
  ContextValue,
  EventHandler,
  RemoteClient as RemoteClientApi,
  RequestOptions,
} from "./types";
import type { SocketClient } from "./websocket-client";

const log = lazyLogger("veyra/RemoteClient");

const DEFAULT_TIMEOUT_MS = 30_000;
// Every client is subscribed to it from the start; it is never sent.
const GLOBAL_SESSION = "global";
const ALL_TYPES = "*";

interface PendingRequest {
  resolve: (reply: AgentEvent) => void;
  reject: (error: Error) => void;
  timer: ReturnType<typeof setTimeout>;
}

export function createRequestId(): string {
  return "req_" + Date.now() + "_" + Math.random().toString(36).substring(2, 8);
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export class RemoteClient implements RemoteClientApi {
  private readonly listeners = new Map<string, Set<EventHandler>>();
  private readonly pending = new Map<string, PendingRequest>();
  private readonly subscriptions = new Set<string>([GLOBAL_SESSION]);
  private readonly detach: (() => void)[];

  constructor(
    private readonly socket: SocketClient,
    private readonly context?: ContextSource,
  ) {
    this.detach = [
      socket.onMessage((text, parsed) => this.handleMessage(text, parsed)),
      socket.onClose(() => log.warn("WebSocket closed")),
      socket.onError((error) => log.error("WebSocket error", { message: error.message })),
      // Attached once the first connection is up, so this runs only after a reconnection.
      socket.onOpen(() => this.resubscribe()),
    ];
  }

  async request<D = Record<string, unknown>>(
    type: string,
    data: Record<string, unknown> = {},
    options?: RequestOptions,
  ): Promise<AgentEvent<D>> {
    const timeout = typeof options === "number" ? options : (options?.timeout ?? DEFAULT_TIMEOUT_MS);
    const userContext = await this.resolveContext(typeof options === "object" ? options.context : undefined);
    const requestId = createRequestId();
    const envelope: AgentEvent = {
      type,
      timestamp: Date.now(),
      data: { ...data, requestId, ...(userContext ? { userContext } : {}) },
      source: "command",
      category: "request",
      intent: "request",
    };
    const reply = await new Promise<AgentEvent>((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(requestId);
        reject(new Error(`Request timeout: ${type}`));
      }, timeout);
      this.pending.set(requestId, { resolve, reject, timer });
      log.debug("Sending request", { type, requestId });
      try {
        this.socket.send(JSON.stringify(envelope));
      } catch (error) {
        clearTimeout(timer);
        this.pending.delete(requestId);
        reject(error instanceof Error ? error : new Error(String(error)));
      }
    });
    const sessions = reply.data?.__subscriptions;
    if (Array.isArray(sessions) && sessions.length > 0) {
      for (const session of sessions) if (typeof session === "string") this.subscribe(session);
      log.debug("Auto-subscribed to sessions from response", { sessions });
    }
    return reply as AgentEvent<D>;
  }

  on(type: string, handler: EventHandler): () => void {
    let handlers = this.listeners.get(type);
    if (!handlers) {
      handlers = new Set();
      this.listeners.set(type, handlers);
    }
    handlers.add(handler);
    return () => {
      const current = this.listeners.get(type);
      if (!current) return;
      current.delete(handler);
      if (current.size === 0) this.listeners.delete(type);
    };
  }

  onCommand(type: string, handler: EventHandler): () => void {
    return this.on(type, handler);
  }

  emitCommand(type: string, data: Record<string, unknown> = {}): void {
    const isReply = type.endsWith("_response");
    const envelope: AgentEvent = {
      type,
      timestamp: Date.now(),
      data,
      source: "command",
      category: isReply ? "response" : "request",
      intent: isReply ? "result" : "request",
    };
    this.socket.send(JSON.stringify(envelope));
  }

  listen(): Promise<never> {
    return Promise.reject(new Error("Cannot listen in remote mode"));
  }

  // Only `dispose` ends a client.
  close(): void {}

  dispose(): void {
    const disposed = new Error("Veyra disposed");
    for (const request of this.pending.values()) {
      clearTimeout(request.timer);
      request.reject(disposed);
    }
    this.pending.clear();
    this.listeners.clear();
    this.subscriptions.clear();
    for (const remove of this.detach) remove();
    this.socket.dispose();
  }

  isGivenUp(): boolean {
    return this.socket.isGivenUp();
  }

  onGiveUp(handler: () => void): () => void {
    return this.socket.onGiveUp(handler);
  }

  // One incoming envelope, as text or already parsed by the socket.
  handleMessage(text: string, parsed?: unknown): void {
    let envelope: unknown = parsed;
    if (envelope === undefined) {
      try {
        envelope = JSON.parse(text);
      } catch {
        return;
      }
    }
    if (!isRecord(envelope)) return;
    const event = envelope as unknown as AgentEvent;
    const data = isRecord(event.data) ? event.data : undefined;
    const requestId = data?.requestId;
    if (log.enabled("debug")) log.debug("Received event", { type: event.type, category: event.category, requestId });
    if (event.type === "system_error") {
      log.error(String(data?.message), { severity: data?.severity, requestId, details: data?.details });
    }
    if (event.category === "response" && typeof requestId === "string") {
      const request = this.pending.get(requestId);
      if (request) {
        clearTimeout(request.timer);
        this.pending.delete(requestId);
        log.info("Resolving pending request", { type: event.type, requestId });
        request.resolve(event);
        return;
      }
    }
    this.dispatch(event);
  }

  private dispatch(event: AgentEvent): void {
    const byType = this.listeners.get(event.type);
    const everything = this.listeners.get(ALL_TYPES);
    if (log.enabled("info")) {
      log.info("Dispatching to handlers", { type: event.type, handlers: (byType?.size ?? 0) + (everything?.size ?? 0) });
    }
    try {
      if (byType) for (const handler of byType) handler(event);
      if (everything) for (const handler of everything) handler(event);
    } catch (error) {
      // The listeners after the one that threw miss this envelope; the connection goes on.
      log.error("Event handler failed", { type: event.type, message: error instanceof Error ? error.message : String(error) });
    }
  }

  private async resolveContext(forCall: ContextValue | undefined): Promise<ContextValue | undefined> {
    if (this.context === undefined && forCall === undefined) return undefined;
    const configured = typeof this.context === "function" ? await this.context() : this.context;
    const merged = { ...configured, ...forCall };
    log.debug("Context resolved", { keys: Object.keys(merged) });
    return merged;
  }

  private subscribe(session: string): void {
    if (this.subscriptions.has(session)) return;
    this.subscriptions.add(session);
    this.sendSubscribe(session);
  }

  private resubscribe(): void {
    if (this.subscriptions.size <= 1) return;
    log.info("Reconnected, re-subscribing to sessions", { count: this.subscriptions.size - 1 });
    for (const session of this.subscriptions) if (session !== GLOBAL_SESSION) this.sendSubscribe(session);
  }

  // A subscription that cannot be sent now stays in the set and goes out with the next reconnection.
  private sendSubscribe(session: string): void {
    try {
      this.socket.send(JSON.stringify({ type: "subscribe", sessionId: session }));
    } catch (error) {
      log.warn("Subscribe not sent", { session, message: error instanceof Error ? error.message : String(error) });
    }
  }
}
