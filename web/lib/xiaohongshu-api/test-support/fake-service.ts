// Starts the data service stand-in for a test file. The file points the client at it by mocking
// `../shell` and `../build-env` with `./service-target`.
import { createRequire } from "node:module";
import { afterAll, beforeAll, beforeEach } from "vitest";
import { setServiceUrl } from "./service-target";

export interface LoggedRequest {
  method: string;
  path: string;
  url: string;
  query: Record<string, string | string[]>;
  headers: Record<string, string>;
  body: unknown;
}

export interface FakeControl {
  reset(fixture?: unknown): Promise<unknown>;
  requests(filter?: { method?: string; path?: string }): Promise<LoggedRequest[]>;
  clearRequests(): void;
  addFault(fault: Record<string, unknown>): void;
  clearFaults(): void;
  listener(input: { up: boolean; downMs?: number }): Promise<void>;
  stream(stream: "collect-progress" | "suggestion-logs", message: { data?: unknown; raw?: string }): number;
  streams(): Record<"collect-progress" | "suggestion-logs", number>;
  switches(input?: Record<string, unknown>): Record<string, unknown>;
  state(): Record<string, unknown>;
}

export interface FakeService {
  url: string;
  port: number;
  close(): Promise<void>;
  control: FakeControl;
}

const require = createRequire(import.meta.url);
const fake = require("../../../../tests/fakes/xiaohongshu-service.cjs") as {
  startFakeXiaohongshuService(options: { port: number; hosts?: string[] }): Promise<FakeService>;
  makePng(seed: string): Buffer;
};

/** A small PNG the stand-in accepts as an uploaded image. */
export const makePng = (seed: string): Buffer => fake.makePng(seed);

function startFakeService(): Promise<FakeService> {
  return fake.startFakeXiaohongshuService({ port: 0, hosts: ["127.0.0.1"] });
}

export type FakeServiceHandle = Pick<FakeService, "url" | "port" | "control">;

export interface FakeServiceOptions {
  /** What each case starts from: an empty store, an empty request log, or what the case before left. */
  eachCase?: "reset" | "clear-requests" | "keep";
  /** Switches set once the stand-in is up. */
  switches?: Record<string, unknown>;
}

/**
 * Starts the stand-in before the file's cases and closes it after them, and points the client at
 * it. The handle reads the running stand-in, so use it inside hooks and cases only.
 */
export function useFakeService({ eachCase = "keep", switches }: FakeServiceOptions = {}): FakeServiceHandle {
  let running: FakeService | undefined;
  const started = (): FakeService => {
    if (!running) throw new Error("the data service stand-in runs only during the file's hooks and cases");
    return running;
  };

  beforeAll(async () => {
    running = await startFakeService();
    setServiceUrl(running.url);
    if (switches) running.control.switches(switches);
  });
  afterAll(async () => {
    await running?.close();
    running = undefined;
  });
  if (eachCase === "reset") beforeEach(async () => void (await started().control.reset({})));
  if (eachCase === "clear-requests") beforeEach(() => started().control.clearRequests());

  return {
    get url() {
      return started().url;
    },
    get port() {
      return started().port;
    },
    get control() {
      return started().control;
    },
  };
}

/** Polls until `check` holds, for state the stand-in reaches on its own time. */
export async function eventually(check: () => boolean, what: string, ms = 2000): Promise<void> {
  const until = Date.now() + ms;
  while (!check()) {
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}
