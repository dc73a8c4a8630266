// The document preview worker, a module worker of the page's own build (its libraries load with
// it, never from the network).
export function spawnPreviewWorker(): Worker {
  return new Worker(new URL("../preview-worker/preview-worker.ts", import.meta.url), { type: "module" });
}
