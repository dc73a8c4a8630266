// The page's side of the document preview worker: requests numbered from 1 per worker, answers
// matched by id. A worker that reports an error or takes too long is ended and every request
// waiting on it fails with the reason; the next request starts a fresh worker.
import type { PreviewAnswer, PreviewRequest } from "../preview-worker";

export const PREVIEW_TIMEOUT_MS = 30_000;

export type PreviewWorker = Pick<Worker, "postMessage" | "terminate" | "addEventListener" | "removeEventListener">;

export interface PreviewClient {
  /** The document as HTML (not yet sanitised), or a rejection with the reason. */
  request(type: PreviewRequest["type"], base64: string): Promise<string>;
  /** Ends the worker; requests still waiting fail. */
  dispose(): void;
}

interface Waiting {
  resolve(html: string): void;
  reject(error: Error): void;
  timer: ReturnType<typeof setTimeout>;
}

export const CLOSED_REASON = "预览已关闭";

export function timeoutReason(timeoutMs: number): string {
  return `预览超时：${Math.round(timeoutMs / 1000)} 秒内没有完成，预览组件已重启`;
}

function failureReason(event: Event): string {
  const message = event instanceof ErrorEvent ? event.message : "";
  return message ? `预览组件出错: ${message}` : "预览组件无法加载";
}

export function createPreviewClient(spawn: () => PreviewWorker, timeoutMs = PREVIEW_TIMEOUT_MS): PreviewClient {
  let worker: PreviewWorker | null = null;
  let lastId = 0;
  let disposed = false;
  const waiting = new Map<number, Waiting>();

  const onMessage = (event: MessageEvent<PreviewAnswer>) => {
    const answer = event.data;
    const pending = waiting.get(answer?.id);
    if (!pending) return;
    waiting.delete(answer.id);
    clearTimeout(pending.timer);
    if (typeof answer.error === "string") pending.reject(new Error(answer.error));
    else if (typeof answer.html === "string") pending.resolve(answer.html);
    else pending.reject(new Error("预览组件没有返回内容"));
  };
  const onError = (event: Event) => retire(failureReason(event));

  function retire(reason: string) {
    if (worker) {
      worker.removeEventListener("message", onMessage as EventListener);
      worker.removeEventListener("error", onError);
      worker.removeEventListener("messageerror", onError);
      worker.terminate();
      worker = null;
    }
    for (const pending of waiting.values()) {
      clearTimeout(pending.timer);
      pending.reject(new Error(reason));
    }
    waiting.clear();
  }

  function running(): PreviewWorker {
    if (worker) return worker;
    const started = spawn();
    started.addEventListener("message", onMessage as EventListener);
    started.addEventListener("error", onError);
    started.addEventListener("messageerror", onError);
    worker = started;
    lastId = 0;
    return started;
  }

  return {
    request(type, base64) {
      if (disposed) return Promise.reject(new Error(CLOSED_REASON));
      let target: PreviewWorker;
      try {
        target = running();
      } catch (error) {
        return Promise.reject(new Error(`Worker 未初始化: ${error instanceof Error ? error.message : String(error)}`));
      }
      const id = ++lastId;
      return new Promise<string>((resolve, reject) => {
        const timer = setTimeout(() => retire(timeoutReason(timeoutMs)), timeoutMs);
        waiting.set(id, { resolve, reject, timer });
        const message: PreviewRequest = { id, type, base64 };
        target.postMessage(message);
      });
    },
    dispose() {
      disposed = true;
      retire(CLOSED_REASON);
    },
  };
}
