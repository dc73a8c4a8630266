// The message list benchmark's page. window.__bench runs one measurement per page load:
//   stream({ history, deltas, perFrame }): a conversation with `history` stored messages is loaded
//     through `useAgent` (an in-page client answers its requests), a message is sent, and `deltas`
//     text deltas are emitted into the answer, `perFrame` per animation frame, each in a task of its
//     own as socket messages arrive; answers the frame timestamps and the total time.
//   firstDisplay({ variant, count }): a conversation of `count` entries mounted at once, through the
//     entry components ("entries"), its last 20 entries alone through them ("short"), or all its
//     texts as plain paragraphs ("plain"); answers the time to commit and to the first frame
//     painted after it.
//   scrollThrough({ variant, count, step }): the same conversation ("entries") or paragraphs
//     ("plain") shown at their end and scrolled up by `step` px each animation frame until the top
//     is reached and nothing more mounts; answers the frame timestamps.
// With ?profile in the address, stream() also answers how often each component rendered while
// the text streamed (see render-count.ts).
import { renderCounts } from "./render-count";
import { useLayoutEffect } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";

import type { MessageContent, RemoteClient } from "../../../web/lib/agent-client/types";
import { convertHistory } from "../../../web/domain/agent/conversation/convert-history";
import { createScriptedClient } from "../../../web/domain/agent/conversation/testing/scripted-client";
import { useAgent } from "../../../web/domain/agent/conversation/use-agent";
import { ConversationView } from "../../../tests/browser/fixtures/message-list/conversation-view";
import { historyOf, streamPieces, textsOf } from "./texts";
import "./styles.css";

const IMAGE_ID = "img_bench";
const root = createRoot(document.getElementById("root")!);

// What the last commit showed.
const live = { entries: 0, streamed: 0, send: null as null | ((content: MessageContent) => Promise<void>) };

function StreamedConversation({ client }: { client: RemoteClient }) {
  const agent = useAgent(client, IMAGE_ID);
  useLayoutEffect(() => {
    live.entries = agent.conversations.length;
    live.streamed = agent.streamingText.length;
    live.send = agent.send;
  });
  return (
    <div className="flex h-screen flex-col bg-background">
      <ConversationView conversations={agent.conversations} streamingText={agent.streamingText} currentTextBlockId={agent.currentTextBlockId} />
    </div>
  );
}

const nextFrame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));

// After the frame that follows: the frame's paint has been done by then.
const afterNextPaint = () =>
  new Promise<void>((resolve) =>
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(0);
    }),
  );

async function until(what: string, check: () => boolean, timeLimitMs = 60_000) {
  const deadline = performance.now() + timeLimitMs;
  while (!check()) {
    if (performance.now() > deadline) throw new Error(`${what} did not happen within ${timeLimitMs} ms`);
    await nextFrame();
  }
}

async function stream({ history, deltas, perFrame }: { history: number; deltas: number; perFrame: number }) {
  const messages = historyOf(history);
  const loaded = convertHistory(messages).conversations.length;
  const scripted = createScriptedClient({
    image_messages_request: () => ({ messages }),
    message_send_request: () => ({ agentId: "agent_bench", imageId: IMAGE_ID }),
  });
  root.render(<StreamedConversation client={scripted.client} />);
  // The hook asks for the history once it has switched to the conversation; sending before that
  // would be undone by the switch.
  await until("the history to be asked for", () => scripted.requestsOf("image_messages_request").length > 0);
  await until("the history to show", () => live.entries === loaded && live.send !== null);
  await live.send!("再按这个思路写一篇完整的笔记");
  scripted.emit("conversation_start", IMAGE_ID);
  scripted.emit("conversation_thinking", IMAGE_ID);
  scripted.emit("message_start", IMAGE_ID, { messageId: "msg_streamed" });
  scripted.emit("conversation_responding", IMAGE_ID);
  await until("the answer's entry to show", () => live.entries === loaded + 2);
  // Whatever the mount left to do (images, fonts, the first scroll) settles first.
  for (let i = 0; i < 30; ++i) await nextFrame();

  const pieces = streamPieces(deltas);
  const length = pieces.reduce((sum, piece) => sum + piece.length, 0);
  const channel = new MessageChannel();
  let emitted = 0;
  channel.port1.onmessage = () => scripted.emit("text_delta", IMAGE_ID, { text: pieces[emitted++]! });
  const frames: number[] = [];
  const started = performance.now();
  renderCounts.counting = true;
  await new Promise<void>((resolve) => {
    let posted = 0;
    const frame = (time: number) => {
      frames.push(time);
      if (emitted === pieces.length && live.streamed === length) return resolve();
      for (let i = 0; i < perFrame && posted < pieces.length; ++i, ++posted) channel.port2.postMessage(0);
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
  const totalMs = performance.now() - started;
  renderCounts.counting = false;
  const renders = { commits: renderCounts.commits, ...Object.fromEntries(renderCounts.renders) };
  return { frames, totalMs, entries: live.entries, characters: length, renders };
}

const SHORT_ENTRIES = 20;

type DisplayVariant = "entries" | "short" | "plain";

function displayed(variant: DisplayVariant, count: number) {
  const messages = historyOf(count);
  const conversations = convertHistory(messages).conversations;
  const texts = textsOf(messages);
  const view =
    variant === "plain" ? (
      <div className="h-screen overflow-y-auto bg-background">
        {texts.map((text, index) => (
          <p key={index}>{text}</p>
        ))}
      </div>
    ) : (
      <div className="flex h-screen flex-col bg-background">
        <ConversationView conversations={variant === "short" ? conversations.slice(-SHORT_ENTRIES) : conversations} streamingText="" currentTextBlockId={null} />
      </div>
    );
  return { view, texts, entries: variant === "plain" ? texts.length : variant === "short" ? Math.min(SHORT_ENTRIES, conversations.length) : conversations.length };
}

// The first Chinese text a page lays out pays for finding its fonts; no variant should.
async function warmFonts(texts: string[]) {
  flushSync(() => root.render(<p className="bg-background">{texts.slice(0, 20).join("\n")}</p>));
  await afterNextPaint();
  flushSync(() => root.render(null));
  await afterNextPaint();
}

async function firstDisplay({ variant, count }: { variant: DisplayVariant; count: number }) {
  const { view, texts, entries } = displayed(variant, count);
  await warmFonts(texts);
  const started = performance.now();
  flushSync(() => root.render(view));
  const commitMs = performance.now() - started;
  // Style and layout, forced here so that the figure shows apart from the paint that follows.
  void document.body.getBoundingClientRect();
  const layoutMs = performance.now() - started;
  await afterNextPaint();
  const paintMs = performance.now() - started;
  return { commitMs, layoutMs, paintMs, entries, nodes: document.getElementsByTagName("*").length };
}

async function scrollThrough({ variant, count, step }: { variant: "entries" | "plain"; count: number; step: number }) {
  const { view, texts, entries } = displayed(variant, count);
  await warmFonts(texts);
  flushSync(() => root.render(view));
  const list = (variant === "plain" ? document.querySelector("#root > div") : document.querySelector('[role="log"]')) as HTMLElement;
  list.scrollTop = list.scrollHeight;
  for (let i = 0; i < 30; ++i) await nextFrame();
  const frames: number[] = [];
  // At the top, the list is done once a few frames have passed with nothing more mounted above.
  let still = 0;
  let height = list.scrollHeight;
  await new Promise<void>((resolve) => {
    const frame = (time: number) => {
      frames.push(time);
      if (list.scrollTop === 0) {
        still = list.scrollHeight === height ? still + 1 : 0;
        if (still >= 5) return resolve();
      }
      height = list.scrollHeight;
      list.scrollTop = Math.max(0, list.scrollTop - step);
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
  return { frames, entries, nodes: document.getElementsByTagName("*").length, scrollHeight: list.scrollHeight };
}

declare global {
  interface Window {
    __bench: { stream: typeof stream; firstDisplay: typeof firstDisplay; scrollThrough: typeof scrollThrough };
  }
}
window.__bench = { stream, firstDisplay, scrollThrough };
