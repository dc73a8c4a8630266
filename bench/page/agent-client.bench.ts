// What the agent client spends on each incoming delivery frame: acknowledging it, parsing its
// envelope, finding no pending request and handing the event to one listener, driven through the
// client's own message path over a socket stand-in (no network). The floor is the parsing that any
// reader of these frames must do, the frame text and then its payload text, timed in the same run
// on the same texts. The client's log is silenced: at its default level every dispatched event
// also prints a console line, which would be timed instead of the decoding.
import { createFrameHandler, type FrameReceiver } from "../../web/lib/agent-client/delivery-frame";
import { configureLogging } from "../../web/lib/agent-client/logger";
import { RemoteClient } from "../../web/lib/agent-client/remote-client";
import type { SocketClient } from "../../web/lib/agent-client/websocket-client";

const FRAMES = 100_000;
const ROUNDS = 5;

class SocketStandIn implements SocketClient {
  readonly readyState = "open" as const;
  acks = 0;
  private receivers: FrameReceiver[] = [];

  deliver: FrameReceiver = (text, parsed) => {
    for (const receiver of this.receivers) receiver(text, parsed);
  };

  connect(): Promise<void> {
    return Promise.resolve();
  }
  send(_text: string): void {
    this.acks += 1;
  }
  onMessage(handler: FrameReceiver): () => void {
    this.receivers.push(handler);
    return () => {};
  }
  onOpen(): () => void {
    return () => {};
  }
  onClose(): () => void {
    return () => {};
  }
  onError(): () => void {
    return () => {};
  }
  onGiveUp(): () => void {
    return () => {};
  }
  isGivenUp(): boolean {
    return false;
  }
  close(): void {}
  dispose(): void {}
}

// Streamed answer pieces of a few conversations, as the server sends them.
function frameTexts(count: number): string[] {
  const pieces = ["好的，", "我来帮你整理", "通勤穿搭的笔记思路：", "先确定目标人群，", "再挑三套搭配。"];
  return Array.from({ length: count }, (_, n) =>
    JSON.stringify({
      __msgId: `m${n}`,
      __payload: JSON.stringify({
        type: "text_delta",
        timestamp: 1_765_000_000_000 + n,
        data: { text: pieces[n % pieces.length], messageId: `msg_${n >> 6}` },
        source: "agent",
        category: "response",
        intent: "result",
        context: { imageId: `img_1765000000000_${n % 4}` },
      }),
    }),
  );
}

function nsPerFrame(frames: string[], run: (frame: string) => void): number {
  let best = Infinity;
  for (let round = 0; round < ROUNDS; round += 1) {
    const started = process.hrtime.bigint();
    for (const frame of frames) run(frame);
    best = Math.min(best, Number(process.hrtime.bigint() - started) / frames.length);
  }
  return best;
}

configureLogging({ level: "silent" });
const frames = frameTexts(FRAMES);

const socket = new SocketStandIn();
const client = new RemoteClient(socket);
let received = 0;
let characters = 0;
client.on("text_delta", (event) => {
  received += 1;
  characters += String(event.data.text).length;
});
const decode = createFrameHandler((ack) => socket.send(ack), socket.deliver);

let floorCharacters = 0;
const floor = (frame: string) => {
  const envelope = JSON.parse(JSON.parse(frame).__payload);
  floorCharacters += envelope.data.text.length;
};

const clientCost = nsPerFrame(frames, decode);
const floorCost = nsPerFrame(frames, floor);
if (received !== FRAMES * ROUNDS || socket.acks !== FRAMES * ROUNDS || characters !== floorCharacters) {
  throw new Error(`the client lost frames: ${received} events, ${socket.acks} acks for ${FRAMES * ROUNDS} frames`);
}
console.log(
  `client decode: ${FRAMES} frames, ${clientCost.toFixed(0)} ns/frame; floor ${floorCost.toFixed(0)} ns/frame; ratio ${(clientCost / floorCost).toFixed(2)}`,
);
