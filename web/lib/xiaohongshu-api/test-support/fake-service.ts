// Starts the data service stand-in for a test file. The file points the client at it by mocking
// `../shell` (inside the shell) and `../build-env` (the service address), see `serviceTarget`.
import { createRequire } from "node:module";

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

export function startFakeService(): Promise<FakeService> {
  return fake.startFakeXiaohongshuService({ port: 0, hosts: ["127.0.0.1"] });
}

/** Polls until `check` holds, for state the stand-in reaches on its own time. */
export async function eventually(check: () => boolean, what: string, ms = 2000): Promise<void> {
  const until = Date.now() + ms;
  while (!check()) {
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}
