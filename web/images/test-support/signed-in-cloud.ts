// An images test file's page signed in to the cloud backend stand-in, outside the desktop shell
// (axios's own transport). The token is a real JWT of user 1, so the page reads `userId` 1 from
// its claims. Every case starts from the stand-in's own state and an empty task store.
import { afterAll, beforeAll, beforeEach } from "vitest";
import { startCloudBackend, type CloudBackend } from "../../../tests/fakes/cloud-backend.mjs";
import { cloudClient } from "../../lib/cloud/request";
import { useImageGenerationStore } from "../image-generation-store";

export function useSignedInCloud(): () => CloudBackend {
  let running: CloudBackend | undefined;
  const initial = useImageGenerationStore.getState();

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
    localStorage.setItem("Admin-Token", backend.state.issueToken({ userId: 1, userName: "tester" }));
    useImageGenerationStore.setState(initial, true);
  });

  const started = (): CloudBackend => {
    if (!running) throw new Error("the cloud backend stand-in runs only during the file's hooks and cases");
    return running;
  };
  return started;
}
