// Test support: the agent server stand-in on a free port, node's WebSocket in place of the
// browser's (the one in the test environment cannot talk to a real server), quiet logs, and a
// polling wait for things that happen over the network.
import { afterAll, afterEach, beforeAll, beforeEach, vi } from "vitest";
import { WebSocket as NodeWebSocket } from "ws";

import { startFakeAgentServer, type FakeAgentServer } from "../../../../tests/fakes/agent-server/fake-server.cjs";
import { createVeyra } from "../create-veyra";
import { configureLogging, resetLogging } from "../logger";
import type { RemoteClient, VeyraConfig } from "../types";

// Node's WebSocket throws when it is closed while connecting and nobody listens for "error" (the
// reconnecting library removes its listeners first); a browser's just drops the attempt.
class BrowserLikeWebSocket extends NodeWebSocket {
  constructor(...args: ConstructorParameters<typeof NodeWebSocket>) {
    super(...args);
    this.on("error", () => {});
  }
}

type Truthy<T> = Exclude<T, false | 0 | "" | null | undefined>;

// Polls `check` until it answers something truthy, and answers that; the limit only catches a hang.
export async function eventually<T>(what: string, check: () => T | Promise<T>, timeoutMs = 20_000): Promise<Truthy<T>> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value as Truthy<T>;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}

// Waits on the event loop alone (no timer, so also while the clock is faked) until `check` holds;
// the outer limit, in real time, only catches a hang.
export async function untilSettled(what: string, check: () => boolean, limitMs = 10_000): Promise<void> {
  const deadline = performance.now() + limitMs;
  while (!check()) {
    if (performance.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setImmediate(resolve));
  }
}

export function pause(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// One stand-in for the test file, reset before every test; every client made through `connect`
// is disposed after its test.
export function useFakeAgentServer() {
  const state: { fake: FakeAgentServer; clients: RemoteClient[] } = { fake: undefined as never, clients: [] };

  beforeAll(async () => {
    vi.stubGlobal("WebSocket", BrowserLikeWebSocket);
    state.fake = await startFakeAgentServer({ port: 0 });
  });

  afterAll(async () => {
    await state.fake.close();
    vi.unstubAllGlobals();
  });

  beforeEach(() => {
    configureLogging({ level: "silent" });
    state.fake.control.reset();
  });

  afterEach(async () => {
    for (const client of state.clients.splice(0)) client.dispose();
    await eventually("the test's connections to close", () => state.fake.control.connections().open === 0);
    resetLogging();
    vi.restoreAllMocks();
  });

  return {
    get fake() {
      return state.fake;
    },
    get control() {
      return state.fake.control;
    },
    async connect(config: Partial<VeyraConfig> = {}): Promise<RemoteClient> {
      const client = await createVeyra({ serverUrl: state.fake.url, ...config });
      state.clients.push(client);
      return client;
    },
    // The frames the stand-in got, decoded, optionally only those of one type.
    received(type?: string) {
      return state.fake.control
        .frames({ direction: "in" })
        .map((logged) => logged.frame)
        .filter((frame) => frame && (type === undefined || frame.type === type));
    },
  };
}
