// The conversation reducer under a long answer and a long run of tool calls. A streamed delta
// must cost the same whether the answer already holds 1,000 deltas or 100,000, and whether the
// conversation is new or long, and stay near the floor: appending the same deltas to one string,
// measured in the same run.
//
// A delta's cost is the time of a whole run of deltas over their number, so that it includes the
// collector's share; runs of 1,000 start again from a fresh answer 100 times per figure.
// Tool events have no target: each one copies the block list of the reply it changes, and the
// figures show how that grows when a single reply holds 10,000 tool calls.
import type { StoredMessage } from "../../web/lib/agent-client/types";
import { conversationReducer, type ConversationAction } from "../../web/domain/agent/conversation/conversation-reducer";
import { initialConversationState, type ConversationState } from "../../web/domain/agent/conversation/types";

// The reducer logs every action at debug level; the benchmark measures the call, not the console.
console.debug = () => {};
console.warn = () => {};

const TARGETS = { growth: 1.2, floor: 20 };
const DELTAS = 100_000;
const TOOL_EVENTS = 10_000;
const WINDOW = 1_000;
const collect = (globalThis as { gc?: () => void }).gc ?? (() => {});

const deltas = Array.from({ length: DELTAS }, (_, i) => `字${i % 97} `);
const deltaActions: ConversationAction[] = deltas.map((text) => ({ type: "TEXT_BLOCK_DELTA", text }));
let sink = 0;

// An assistant entry with an open text block, so that every delta takes the streaming path.
function streaming(from: ConversationState = initialConversationState()): ConversationState {
  let state = conversationReducer(from, { type: "ASSISTANT_CONVERSATION_START", id: "assistant_bench" });
  state = conversationReducer(state, { type: "TEXT_BLOCK_DELTA", text: "开头" });
  return state;
}

// A conversation of 2,000 earlier turns, each with a text and a tool call: 8,000 stored messages.
function longConversation(): ConversationState {
  const messages: StoredMessage[] = [];
  for (let turn = 0; turn < 2_000; ++turn) {
    messages.push({ subtype: "user", id: `u${turn}`, timestamp: turn, content: "问题" });
    messages.push({ subtype: "assistant", id: `a${turn}`, timestamp: turn, content: "回答".repeat(50) });
    messages.push({ subtype: "tool-call", id: `c${turn}`, timestamp: turn, parentId: `a${turn}`, toolCall: { id: `k${turn}`, name: "search", input: {} } });
    messages.push({ subtype: "tool-result", id: `r${turn}`, timestamp: turn + 1, toolCallId: `k${turn}`, toolResult: { output: "ok" } });
  }
  return streaming(conversationReducer(initialConversationState(), { type: "LOAD_HISTORY", messages }));
}

function deltaRun(from: ConversationState, count: number): number {
  let state = from;
  const started = performance.now();
  for (let i = 0; i < count; ++i) state = conversationReducer(state, deltaActions[i]!);
  const elapsed = performance.now() - started;
  sink += state.streamingText.length;
  return elapsed;
}

function floorRun(count: number): number {
  let text = "开头";
  const started = performance.now();
  for (let i = 0; i < count; ++i) text += deltas[i]!;
  const elapsed = performance.now() - started;
  sink += text.length;
  return elapsed;
}

// One tool event is its planning, its call and its result, all in one reply. Returns the time
// spent on events 1-1,000 and on events 9,001-10,000.
function toolRun(): [number, number] {
  let state = streaming();
  const spent: [number, number] = [0, 0];
  for (let i = 0; i < TOOL_EVENTS; ++i) {
    const toolCallId = `call_${i}`;
    const started = performance.now();
    state = conversationReducer(state, { type: "TOOL_BLOCK_PLANNING", toolCallId, toolName: "mcp__xiaohongshu-mcp__search" });
    state = conversationReducer(state, {
      type: "TOOL_BLOCK_ADD",
      message: { id: `tool_msg_${i}`, parentId: "m1", timestamp: i, toolCall: { id: toolCallId, name: "mcp__xiaohongshu-mcp__search", input: { q: i } } },
    });
    state = conversationReducer(state, { type: "TOOL_BLOCK_RESULT", message: { toolCallId, toolName: "search", toolResult: { output: "ok" } } });
    const elapsed = performance.now() - started;
    if (i < WINDOW) spent[0] += elapsed;
    else if (i >= TOOL_EVENTS - WINDOW) spent[1] += elapsed;
  }
  sink += state.conversations.length;
  return spent;
}

// Nanoseconds per item over `total` items run in runs of `count`.
function perItem(total: number, count: number, run: (count: number) => number): number {
  let ms = 0;
  for (let done = 0; done < total; done += count) ms += run(count);
  return (ms / total) * 1e6;
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

const short = streaming();
const long = longConversation();
// Warm-up, so that both sides run optimised code.
for (let warm = 0; warm < 3; ++warm) {
  perItem(DELTAS, WINDOW, (count) => deltaRun(short, count));
  perItem(DELTAS, WINDOW, (count) => deltaRun(long, count));
  perItem(DELTAS, WINDOW, floorRun);
}

// Passes alternate between the kinds, so that drift on a busy machine touches all alike; each
// figure is the median over the passes.
const passes = { floor1k: [] as number[], floor100k: [] as number[], delta1k: [] as number[], delta100k: [] as number[], deltaLong: [] as number[] };
for (let pass = 0; pass < 15; ++pass) {
  collect();
  passes.floor1k.push(perItem(DELTAS, WINDOW, floorRun));
  passes.floor100k.push(perItem(DELTAS, DELTAS, floorRun));
  passes.delta1k.push(perItem(DELTAS, WINDOW, (count) => deltaRun(short, count)));
  passes.delta100k.push(perItem(DELTAS, DELTAS, (count) => deltaRun(short, count)));
  passes.deltaLong.push(perItem(DELTAS, WINDOW, (count) => deltaRun(long, count)));
}
const ns = Object.fromEntries(Object.entries(passes).map(([key, values]) => [key, median(values)])) as Record<keyof typeof passes, number>;

const toolRuns = [0, 1, 2].map(() => {
  collect();
  return toolRun();
});
const tools = [0, 1].map((w) => (median(toolRuns.map((run) => run[w]!)) / WINDOW) * 1e6);

const fmt = (value: number) => `${value.toFixed(1)} ns`;
function ratio(label: string, measured: number, base: number, target?: number) {
  const value = measured / base;
  const verdict = target === undefined ? " (no target)" : ` (target <= ${target}${value <= target ? "" : ", MISSED"})`;
  console.log(`${label}: ${fmt(measured)} / ${fmt(base)}, ratio ${value.toFixed(2)}${verdict}`);
}

console.log(`per delta in runs of 1,000 / 100,000: reducer ${fmt(ns.delta1k)} / ${fmt(ns.delta100k)}, string append ${fmt(ns.floor1k)} / ${fmt(ns.floor100k)}; runs of 1,000 after 2,000 turns ${fmt(ns.deltaLong)}`);
ratio("delta at 100,000 over delta at 1,000", ns.delta100k, ns.delta1k, TARGETS.growth);
ratio("delta after 2,000 turns over delta in a new conversation", ns.deltaLong, ns.delta1k, TARGETS.growth);
ratio("delta at 100,000 over the string append floor", ns.delta100k, ns.floor100k, TARGETS.floor);
ratio("delta at 1,000 over the string append floor", ns.delta1k, ns.floor1k, TARGETS.floor);
console.log(`per tool event (planning + call + result) in one reply: events 1-1,000 ${fmt(tools[0]!)}, events 9,001-10,000 ${fmt(tools[1]!)}`);
ratio("tool event at 10,000 blocks over at 1,000 (the reply's block list is copied per event)", tools[1]!, tools[0]!);
if (sink < 0) console.log(sink);
