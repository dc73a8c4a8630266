// A roles test file's page signed in to the cloud backend stand-in. Every case starts from the
// stand-in's own state, empty storages holding only the token, and no cached MCP configuration.
import { afterAll, beforeAll, beforeEach } from "vitest";
import { startCloudBackend, type CloudBackend } from "../../../tests/fakes/cloud-backend.mjs";
import { cloudClient } from "../../lib/cloud/request";
import { mcpConfigCache } from "../mcp-servers";

export type CloudBackendHandle = Pick<CloudBackend, "apiBase" | "state" | "requests" | "script">;

/** Registers the file's hooks; the handle reads the running stand-in, so use it inside hooks and cases only. */
export function useSignedInCloud(token: string): CloudBackendHandle {
  let running: CloudBackend | undefined;
  const started = (): CloudBackend => {
    if (!running) throw new Error("the cloud backend stand-in runs only during the file's hooks and cases");
    return running;
  };

  beforeAll(async () => {
    running = await startCloudBackend();
    cloudClient.defaults.baseURL = running.apiBase;
  });
  afterAll(async () => {
    await running?.close();
    running = undefined;
  });
  beforeEach(() => {
    const backend = started();
    backend.reset();
    backend.state.tokens.set(token, 1);
    localStorage.clear();
    sessionStorage.clear();
    localStorage.setItem("Admin-Token", token);
    mcpConfigCache.clear();
  });

  return {
    get apiBase() {
      return started().apiBase;
    },
    get state() {
      return started().state;
    },
    get requests() {
      return started().requests;
    },
    script: (...scripts) => started().script(...scripts),
  };
}
