// The client factory: checks the configuration, opens the socket with the reconnect settings and
// hands back a client once the first connection is up.
import { lazyLogger } from "./logger";
import { RemoteClient } from "./remote-client";
import type { RemoteClient as RemoteClientApi, VeyraConfig } from "./types";
import { createWebSocketClient } from "./websocket-client";

const log = lazyLogger("veyra/RemoteClient");

const DEFAULT_ATTEMPTS = 5;
const DEFAULT_DELAY_MS = 1000;
const LONGEST_DELAY_FACTOR = 10;
const CONNECTION_TIMEOUT_MS = 4000;

async function connect(config: VeyraConfig): Promise<RemoteClientApi> {
  const headers = (typeof config.headers === "function" ? await config.headers() : config.headers) ?? {};
  const enabled = config.reconnect?.enabled !== false;
  const maxAttempts = config.reconnect?.maxAttempts ?? DEFAULT_ATTEMPTS;
  const delay = config.reconnect?.delay ?? DEFAULT_DELAY_MS;
  log.debug("Creating WebSocket client", {
    serverUrl: config.serverUrl,
    hasHeaders: Object.keys(headers).length > 0,
    hasContext: config.context !== undefined,
    autoReconnect: enabled,
  });
  const socket = await createWebSocketClient({
    serverUrl: config.serverUrl,
    autoReconnect: enabled,
    minReconnectionDelay: delay,
    maxReconnectionDelay: LONGEST_DELAY_FACTOR * delay,
    connectionTimeout: CONNECTION_TIMEOUT_MS,
    maxRetries: enabled ? maxAttempts : 0,
    debug: false,
    headers,
  });
  return new RemoteClient(socket, config.context);
}

// A configuration without a server address throws at once, before any socket exists.
export function createVeyra(config: VeyraConfig): Promise<RemoteClientApi> {
  if (!config || typeof config.serverUrl !== "string") {
    throw new Error('Browser environment only supports remote mode. Please provide { serverUrl: "ws://..." } configuration.');
  }
  return connect(config);
}
