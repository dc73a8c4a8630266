// The memory service stand-in for a test file: started once on a free port, reset before each case.
// The memory client has a fixed address, so fetch is pointed at the stand-in's port meanwhile.
import { afterAll, beforeAll, beforeEach, vi } from "vitest";
import { type MemoryService, startMemoryService } from "../../../tests/fakes/memory-service.mjs";

const CLIENT_ADDRESS = "http://127.0.0.1:18064";

/** Registers the file's hooks; the stand-in runs only during the file's hooks and cases. */
export function useMemoryStandIn(): () => MemoryService {
  let running: MemoryService | undefined;
  const realFetch = globalThis.fetch;

  beforeAll(async () => {
    const service = await startMemoryService({ port: 0 });
    running = service;
    vi.stubGlobal("fetch", (input: RequestInfo | URL, init?: RequestInit) =>
      realFetch(String(input).replace(CLIENT_ADDRESS, service.origin), init),
    );
  });
  afterAll(async () => {
    vi.unstubAllGlobals();
    await running?.close();
    running = undefined;
  });
  beforeEach(() => started().reset());

  const started = (): MemoryService => {
    if (!running) throw new Error("the memory service stand-in runs only during the file's hooks and cases");
    return running;
  };
  return started;
}
