import { afterEach, beforeEach, describe, expect, it, type MockInstance, vi } from "vitest";
import { conversationCache, startCacheSweep, stopCacheSweep } from "./conversation-cache";
import { conversationReducer } from "./conversation-reducer";
import { initialConversationState, type ConversationState } from "./types";

const withEntries = (id: string): ConversationState =>
  conversationReducer(initialConversationState(), {
    type: "USER_CONVERSATION_ADD",
    conversation: { type: "user", id, content: "你好", timestamp: 1, status: "success" },
  });

let debug: MockInstance<typeof console.debug>;

beforeEach(() => {
  // The sweep was started with real timers when the module loaded; run it on fake ones here.
  stopCacheSweep();
  vi.useFakeTimers({ now: 0 });
  startCacheSweep();
  conversationCache.clear();
  debug = vi.spyOn(console, "debug").mockImplementation(() => {});
});

afterEach(() => {
  stopCacheSweep();
  vi.useRealTimers();
  vi.restoreAllMocks();
  startCacheSweep();
});

const logged = (message: string) => debug.mock.calls.filter((call) => call[1] === message);

describe("conversationCache", () => {
  it.each([
    { name: "a state with entries", state: () => withEntries("u1"), kept: true },
    { name: "a state with streamed text only", state: () => ({ ...initialConversationState(), streamingText: "半句" }), kept: true },
    { name: "an empty state", state: () => initialConversationState(), kept: false },
  ])("saving $name", ({ state, kept }) => {
    conversationCache.save("img", state());
    expect(conversationCache.get("img") !== null).toBe(kept);
  });

  it("keeps an entry for 300 s and then forgets it", () => {
    conversationCache.save("img", withEntries("u1"));
    vi.setSystemTime(300_000);
    expect(conversationCache.get("img")?.conversations).toHaveLength(1);
    expect(logged("Restored conversation state from cache")).toHaveLength(1);
    vi.setSystemTime(300_001);
    expect(conversationCache.get("img")).toBeNull();
    expect(logged("Cache entry expired")).toHaveLength(1);
    vi.setSystemTime(0);
    expect(conversationCache.get("img")).toBeNull();
  });

  it("stores a copy whose set and map are its own", () => {
    const state = withEntries("u1");
    conversationCache.save("img", state);
    (state.conversationIds as Set<string>).add("later");
    expect(conversationCache.get("img")?.conversationIds.has("later")).toBe(false);
  });

  it("sweeps expired entries every 60 s and logs how many went", () => {
    conversationCache.save("old", withEntries("u1"));
    vi.advanceTimersByTime(100_000);
    conversationCache.save("newer", withEntries("u2"));

    vi.advanceTimersByTime(200_000);
    expect(logged("Cleaned up expired cache entries")).toEqual([]);
    vi.advanceTimersByTime(60_000);
    expect(logged("Cleaned up expired cache entries").map((call) => call[2])).toEqual([{ count: 1 }]);
    vi.advanceTimersByTime(60_000);
    expect(logged("Cleaned up expired cache entries").map((call) => call[2])).toEqual([{ count: 1 }, { count: 1 }]);
    vi.setSystemTime(0);
    expect([conversationCache.get("old"), conversationCache.get("newer")]).toEqual([null, null]);
  });
});
