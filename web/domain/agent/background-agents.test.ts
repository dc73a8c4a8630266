import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { AgentEvent, EventHandler, RemoteClient } from "../../lib/agent-client/types";
import { useBackgroundAgents } from "./background-agents";

function fakeClient() {
  const handlers = new Map<string, Set<EventHandler>>();
  const client = {
    on(type: string, handler: EventHandler) {
      const set = handlers.get(type) ?? new Set();
      handlers.set(type, set);
      set.add(handler);
      return () => set.delete(handler);
    },
  } as unknown as RemoteClient;
  const emit = (type: string, imageId: string | undefined, data: Record<string, unknown> = {}) => {
    const event: AgentEvent = { type, timestamp: Date.now(), data, ...(imageId ? { context: { imageId } } : {}) };
    act(() => handlers.get(type)?.forEach((handler) => handler(event)));
  };
  const listenerCount = () => [...handlers.values()].reduce((sum, set) => sum + set.size, 0);
  return { client, emit, listenerCount };
}

beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "debug").mockImplementation(() => {});
});

afterEach(() => vi.restoreAllMocks());

describe("background agents", () => {
  it.each([
    ["conversation_start", true],
    ["conversation_thinking", true],
    ["conversation_responding", true],
    ["conversation_end", false],
    ["error_occurred", false],
  ])("%s sets isResponding to %s", (type, responding) => {
    const { client, emit } = fakeClient();
    const { result } = renderHook(() => useBackgroundAgents(client));
    if (!responding) emit("conversation_start", "img_1");
    emit(type, "img_1");
    expect(result.current.isResponding("img_1")).toBe(responding);
  });

  it("keeps the last 50 characters of the streamed text, also after the turn ends", () => {
    const { client, emit } = fakeClient();
    const { result } = renderHook(() => useBackgroundAgents(client));
    const text = "前".repeat(30) + "abcdefghij".repeat(3) + "后".repeat(10);
    for (const piece of text.match(/.{1,7}/gu) ?? []) emit("text_delta", "img_1", { text: piece });
    expect(result.current.getPreview("img_1")).toBe(text.slice(-50));
    expect(result.current.isResponding("img_1")).toBe(true);

    emit("conversation_end", "img_1");
    expect(result.current.getState("img_1")).toMatchObject({ isResponding: false, latestPreview: text.slice(-50) });
  });

  it("cuts by characters, so an emoji is never split", () => {
    const { client, emit } = fakeClient();
    const { result } = renderHook(() => useBackgroundAgents(client, { previewMaxLength: 3 }));
    emit("text_delta", "img_1", { text: "a😀b😀" });
    expect(result.current.getPreview("img_1")).toBe("😀b😀");
  });

  it("answers false and an empty preview for a conversation it never heard of", () => {
    const { client } = fakeClient();
    const { result } = renderHook(() => useBackgroundAgents(client));
    expect(result.current.isResponding("img_unknown")).toBe(false);
    expect(result.current.getPreview("img_unknown")).toBe("");
    expect(result.current.getState("img_unknown")).toBeUndefined();
  });

  it("keeps conversations apart and ignores events without one, and empty deltas", () => {
    const { client, emit } = fakeClient();
    const { result } = renderHook(() => useBackgroundAgents(client));
    emit("text_delta", "img_1", { text: "one" });
    emit("text_delta", "img_2", { text: "two" });
    const version = result.current.version;
    emit("text_delta", undefined, { text: "nobody" });
    emit("conversation_start", undefined);
    emit("text_delta", "img_1", { text: "" });
    expect(result.current.version).toBe(version);
    expect([result.current.getPreview("img_1"), result.current.getPreview("img_2")]).toEqual(["one", "two"]);
  });

  it("stamps every change and raises the version", () => {
    vi.useFakeTimers({ now: 1_700_000_000_000 });
    try {
      const { client, emit } = fakeClient();
      const { result } = renderHook(() => useBackgroundAgents(client));
      emit("conversation_start", "img_1");
      vi.setSystemTime(1_700_000_005_000);
      emit("conversation_end", "img_1");
      expect(result.current.getState("img_1")?.lastUpdatedAt).toBe(1_700_000_005_000);
      expect(result.current.version).toBe(2);
    } finally {
      vi.useRealTimers();
    }
  });

  it("listens only while a client is given, and lets go of it on a change or unmount", () => {
    const first = fakeClient();
    const second = fakeClient();
    const { rerender, unmount } = renderHook((client: RemoteClient | null) => useBackgroundAgents(client), {
      initialProps: null as RemoteClient | null,
    });
    rerender(first.client);
    expect(first.listenerCount()).toBe(6);
    rerender(second.client);
    expect([first.listenerCount(), second.listenerCount()]).toEqual([0, 6]);
    unmount();
    expect(second.listenerCount()).toBe(0);
  });
});
