// The socket under the agent client: one WebSocket to the agent server that, when asked to, comes
// back by itself after a loss (reconnecting-websocket: delays growing by 1.3 from the minimum up to
// the maximum, a time limit per attempt). Handlers registered here stay for the client's whole
// life, across reconnections. Only the browser variant exists: the page is its one user.
import ReconnectingWebSocket from "reconnecting-websocket";

import { createFrameHandler, type FrameReceiver } from "./delivery-frame";
import { inBrowser, lazyLogger } from "./logger";

export type SocketState = "connecting" | "open" | "closing" | "closed";

export interface WebSocketClientOptions {
  serverUrl: string;
  autoReconnect?: boolean;
  minReconnectionDelay?: number;
  maxReconnectionDelay?: number;
  connectionTimeout?: number;
  maxRetries?: number;
  debug?: boolean;
  headers?: Record<string, string>;
}

export interface SocketClient {
  connect(): Promise<void>;
  send(text: string): void;
  onMessage(handler: FrameReceiver): () => void;
  onOpen(handler: () => void): () => void;
  onClose(handler: () => void): () => void;
  onError(handler: (error: Error) => void): () => void;
  // Called once when an outage has used up its reconnect attempts (or at the first loss without
  // reconnecting): from then on the socket stays closed.
  onGiveUp(handler: () => void): () => void;
  isGivenUp(): boolean;
  close(): void;
  dispose(): void;
  readonly readyState: SocketState;
}

const log = lazyLogger("network/WebSocketClient");

const DEFAULTS = {
  autoReconnect: true,
  minReconnectionDelay: 1000,
  maxReconnectionDelay: 10_000,
  maxRetries: Infinity,
  connectionTimeout: 4000,
  debug: false,
};
const GROWTH_FACTOR = 1.3;
const STATES: readonly SocketState[] = ["connecting", "open", "closing", "closed"];

type Settings = typeof DEFAULTS & { serverUrl: string };

function withDefaults(options: WebSocketClientOptions): Settings {
  const settings: Settings = { ...DEFAULTS, serverUrl: options.serverUrl };
  for (const key of Object.keys(DEFAULTS) as (keyof typeof DEFAULTS)[]) {
    if (options[key] !== undefined) Object.assign(settings, { [key]: options[key] });
  }
  return settings;
}

// A URL the WebSocket constructor would refuse makes the reconnecting library fail inside a promise
// of its own, where no error event ever reaches us; it is turned down here instead.
function isWebSocketUrl(text: string): boolean {
  try {
    const { protocol } = new URL(text);
    return protocol === "ws:" || protocol === "wss:";
  } catch {
    return false;
  }
}

type Socket = ReconnectingWebSocket | WebSocket;

interface Handlers {
  message: Set<FrameReceiver>;
  open: Set<() => void>;
  close: Set<() => void>;
  error: Set<(error: Error) => void>;
  giveUp: Set<() => void>;
}

function addTo<T>(set: Set<T>, handler: T): () => void {
  set.add(handler);
  return () => void set.delete(handler);
}

export class BrowserWebSocketClient implements SocketClient {
  private readonly settings: Settings;
  private socket: Socket | null = null;
  private readonly handlers: Handlers = {
    message: new Set(),
    open: new Set(),
    close: new Set(),
    error: new Set(),
    giveUp: new Set(),
  };
  private opened = false;
  private givenUp = false;
  private closedByCaller = false;
  // Losses since the socket was last open: the first is the loss itself, each further one a failed
  // reconnect attempt.
  private lossesSinceOpen = 0;
  private pendingConnect: { resolve: () => void; reject: (error: Error) => void } | null = null;

  constructor(options: WebSocketClientOptions) {
    if (!inBrowser()) throw new Error("BrowserWebSocketClient can only be used in browser environment");
    this.settings = withDefaults(options);
  }

  get readyState(): SocketState {
    if (!this.socket) return "closed";
    return STATES[this.socket.readyState] ?? "closed";
  }

  connect(): Promise<void> {
    if (this.socket) throw new Error("Already connected or connecting");
    const { serverUrl } = this.settings;
    if (!isWebSocketUrl(serverUrl)) {
      log.warn("WebSocket connection failed", { serverUrl });
      return Promise.reject(new Error("WebSocket connection failed"));
    }
    const connected = new Promise<void>((resolve, reject) => {
      this.pendingConnect = { resolve, reject };
    });
    this.socket = this.open(serverUrl);
    return connected;
  }

  send(text: string): void {
    if (!this.socket || this.readyState !== "open") throw new Error("WebSocket is not open");
    this.socket.send(text);
  }

  onMessage(handler: FrameReceiver): () => void {
    return addTo(this.handlers.message, handler);
  }

  onOpen(handler: () => void): () => void {
    return addTo(this.handlers.open, handler);
  }

  onClose(handler: () => void): () => void {
    return addTo(this.handlers.close, handler);
  }

  onError(handler: (error: Error) => void): () => void {
    return addTo(this.handlers.error, handler);
  }

  onGiveUp(handler: () => void): () => void {
    return addTo(this.handlers.giveUp, handler);
  }

  isGivenUp(): boolean {
    return this.givenUp;
  }

  close(): void {
    this.closedByCaller = true;
    this.socket?.close();
  }

  dispose(): void {
    this.closedByCaller = true;
    this.settleConnect(new Error("WebSocket connection failed"));
    const socket = this.socket;
    this.socket = null;
    for (const set of Object.values(this.handlers) as Set<unknown>[]) set.clear();
    socket?.close();
  }

  private open(serverUrl: string): Socket {
    const { autoReconnect, minReconnectionDelay, maxReconnectionDelay, connectionTimeout, debug } = this.settings;
    const socket: Socket = autoReconnect
      ? new ReconnectingWebSocket(serverUrl, [], {
          minReconnectionDelay,
          maxReconnectionDelay,
          reconnectionDelayGrowFactor: GROWTH_FACTOR,
          connectionTimeout,
          // The attempt limit is counted here, per outage, so that the moment of giving up is known.
          maxRetries: Infinity,
          debug,
        })
      : new WebSocket(serverUrl);
    const receive = createFrameHandler(
      (ack) => socket.send(ack),
      (text, parsed) => {
        for (const handler of this.handlers.message) handler(text, parsed);
      },
    );
    socket.addEventListener("open", () => this.handleOpen(socket));
    socket.addEventListener("error", () => this.handleFailure(socket));
    socket.addEventListener("error", () => this.handleError(socket));
    socket.addEventListener("close", () => this.handleClose(socket));
    socket.addEventListener("message", (event: MessageEvent) => {
      if (this.socket === socket && typeof event.data === "string") receive(event.data);
    });
    return socket;
  }

  private handleOpen(socket: Socket): void {
    if (this.socket !== socket) return;
    log.info(this.opened ? "WebSocket reconnected successfully" : "WebSocket connected");
    this.opened = true;
    this.lossesSinceOpen = 0;
    for (const handler of this.handlers.open) handler();
    this.settleConnect(null);
  }

  private handleFailure(socket: Socket): void {
    if (this.socket !== socket) return;
    log.warn("WebSocket connection failed", { serverUrl: this.settings.serverUrl });
    const error = new Error("WebSocket connection failed");
    for (const handler of this.handlers.error) handler(error);
    if (!this.opened) this.settleConnect(error);
  }

  private handleError(socket: Socket): void {
    if (this.socket !== socket) return;
    log.warn("WebSocket error");
    const error = new Error("WebSocket error");
    for (const handler of this.handlers.error) handler(error);
  }

  private handleClose(socket: Socket): void {
    if (this.socket !== socket) return;
    log.info("WebSocket closed, attempting to reconnect...");
    for (const handler of this.handlers.close) handler();
    if (this.closedByCaller || this.givenUp || this.socket !== socket) return;
    this.lossesSinceOpen += 1;
    if (this.settings.autoReconnect && this.lossesSinceOpen <= this.settings.maxRetries) return;
    this.givenUp = true;
    // Cancels the attempt the library has already planned.
    socket.close();
    log.warn("WebSocket reconnect attempts used up, staying closed", { attempts: this.lossesSinceOpen - 1 });
    for (const handler of this.handlers.giveUp) handler();
  }

  private settleConnect(error: Error | null): void {
    const pending = this.pendingConnect;
    if (!pending) return;
    this.pendingConnect = null;
    if (error) pending.reject(error);
    else pending.resolve();
  }
}

// Connects a new socket client and hands it over once it is open. A first attempt that fails
// disposes the client: a reconnecting socket left behind would connect later with nobody reading
// it, acknowledging and so losing every frame the server delivers to it.
export async function createWebSocketClient(options: WebSocketClientOptions): Promise<SocketClient> {
  const client = new BrowserWebSocketClient(options);
  try {
    await client.connect();
  } catch (error) {
    client.dispose();
    throw error;
  }
  return client;
}
