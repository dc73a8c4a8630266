// A test file's page signed in to the cloud backend stand-in, outside the desktop shell (axios's
// own transport). Every case starts from the stand-in's own state and empty storages holding only
// the token; `resetPage` puts the file's own page state back as well.
import { afterAll, beforeAll, beforeEach } from "vitest";
import { startCloudBackend, type CloudBackend } from "../../../tests/fakes/cloud-backend.mjs";
import { cloudClient } from "../cloud/request";

export interface SignedInCloudOptions {
  /** The token the page holds; by default a real JWT of user 1, so the page reads `userId` 1 from its claims. */
  token?: string;
  resetPage?: () => void;
}

/** Registers the file's hooks; the stand-in runs only during the file's hooks and cases. */
export function useSignedInCloud({ token, resetPage }: SignedInCloudOptions = {}): () => CloudBackend {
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
    localStorage.clear();
    sessionStorage.clear();
    if (token === undefined) {
      localStorage.setItem("Admin-Token", backend.state.issueToken({ userId: 1, userName: "tester" }));
    } else {
      backend.state.tokens.set(token, 1);
      localStorage.setItem("Admin-Token", token);
    }
    resetPage?.();
  });

  return started;
}
