// A stand-in for the document preview worker in unit tests: it keeps what the page posts and
// answers when the test says. `spawned` lists every worker made, newest last.
import type { PreviewAnswer, PreviewRequest } from "../preview-worker/protocol";

export class FakePreviewWorker extends EventTarget {
  static spawned: FakePreviewWorker[] = [];
  posted: PreviewRequest[] = [];
  terminated = false;

  static spawn(): Worker {
    const worker = new FakePreviewWorker();
    FakePreviewWorker.spawned.push(worker);
    return worker as unknown as Worker;
  }

  static get latest(): FakePreviewWorker {
    const worker = FakePreviewWorker.spawned.at(-1);
    if (!worker) throw new Error("no preview worker was made");
    return worker;
  }

  postMessage(message: PreviewRequest) {
    this.posted.push(message);
  }

  terminate() {
    this.terminated = true;
  }

  answer(answer: PreviewAnswer) {
    this.dispatchEvent(new MessageEvent("message", { data: answer }));
  }
}
