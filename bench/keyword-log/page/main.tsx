// The keyword-log benchmark's page. window.__bench, once per page load:
//   panel({ messages, block }): mounts `CollectLogPanel` on a stand-in EventSource, wired to the
//     keyword research store as the page wires it, and hands it the messages one by one; answers
//     the time of every block of `block` messages (the panel's handling of them, nothing else),
//     with a pause after each block in which the panel redraws and reports to the store.
//   floor({ messages, block }): the same messages parsed and their words added to a set, timed the
//     same way.
import { createRoot } from "react-dom/client";
import { flushSync } from "react-dom";

import { CollectLogPanel } from "../../../web/research/keywords/collect-log-panel";
import { useKeywordSuggestStore } from "../../../web/research/keywords/keyword-suggest-store";
import "./styles.css";

// The panel opens its stream through this; the benchmark speaks for the service.
class BenchEventSource {
  static latest: BenchEventSource | null = null;
  onmessage: ((event: MessageEvent<string>) => void) | null = null;
  constructor(readonly url: string) {
    BenchEventSource.latest = this;
  }
  close() {
    if (BenchEventSource.latest === this) BenchEventSource.latest = null;
  }
}
(window as unknown as { EventSource: unknown }).EventSource = BenchEventSource;

interface Run {
  messages: string[];
  block: number;
  /** Pause after every block, so that timers and redraws fall between the timed parts. */
  pauseMs: number;
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

async function panel({ messages, block, pauseMs }: Run) {
  const host = document.getElementById("root")!;
  const root = createRoot(host);
  const store = useKeywordSuggestStore.getState();
  flushSync(() =>
    root.render(
      <CollectLogPanel
        logsUrl="/bench/v1/suggestions/logs"
        active
        keyword="露营"
        onTotalChange={store.setStreamTotal}
        onPhaseChange={store.setStreamPhase}
        onHighFreq={store.setHighFreqWords}
        onWordsChange={store.setStreamWords}
      />,
    ),
  );
  await pause(50);
  const source = BenchEventSource.latest;
  if (!source?.onmessage) throw new Error("the panel opened no stream");
  const blockMs: number[] = [];
  for (let start = 0; start < messages.length; start += block) {
    const events = messages.slice(start, start + block).map((data) => new MessageEvent("message", { data }));
    const began = performance.now();
    for (const event of events) source.onmessage(event);
    blockMs.push(performance.now() - began);
    await pause(pauseMs);
  }
  await pause(150);
  const words = useKeywordSuggestStore.getState().streamWords.length;
  const total = host.querySelector("[data-total]")?.getAttribute("data-total");
  root.unmount();
  return { blockMs, words, total: Number(total) };
}

async function floor({ messages, block, pauseMs }: Run) {
  const seen = new Set<string>();
  const blockMs: number[] = [];
  for (let start = 0; start < messages.length; start += block) {
    const slice = messages.slice(start, start + block);
    const began = performance.now();
    for (const data of slice) {
      const message = JSON.parse(data) as { data?: { words?: string[] } };
      for (const word of message.data?.words ?? []) seen.add(word);
    }
    blockMs.push(performance.now() - began);
    await pause(pauseMs);
  }
  return { blockMs, words: seen.size };
}

declare global {
  interface Window {
    __bench: { panel: typeof panel; floor: typeof floor };
  }
}

window.__bench = { panel, floor };
