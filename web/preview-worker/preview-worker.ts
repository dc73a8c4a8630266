import { answerRequest } from "./answer-request.ts";
import type { PreviewRequest } from "./protocol.ts";

// A module worker: the page creates it with `new Worker(new URL(...), { type: "module" })`.
self.addEventListener("message", (event: MessageEvent<PreviewRequest>) => {
  void answerRequest(event.data).then((answer) => self.postMessage(answer));
});
