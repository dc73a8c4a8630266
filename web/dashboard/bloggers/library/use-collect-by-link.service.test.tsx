// Collecting by link against the data service stand-in: the outcomes the user is told of, the
// stream closed on every road, and nothing left running once the page is gone.
import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { type AnsweringDialogs, attachAnsweringDialogs } from "../../../lib/testing/answering-dialogs";
import { FetchEventSource } from "../../../lib/xiaohongshu-api/test-support/event-source";
import { eventually, useFakeService } from "../../../lib/xiaohongshu-api/test-support/fake-service";
import { useCollectByLink } from "./use-collect-by-link";

vi.mock("../../../lib/shell", () => import("../../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../../lib/build-env", () => import("../../../lib/xiaohongshu-api/test-support/service-build-env"));

const service = useFakeService({ eachCase: "reset" });
const NEW = "5f0000000000000000000ee1";
const openStreams = () => service.control.streams()["collect-progress"];

let dialogs: AnsweringDialogs;
beforeAll(() => vi.stubGlobal("EventSource", FetchEventSource));
beforeEach(() => {
  dialogs = attachAnsweringDialogs();
});
afterEach(async () => {
  dialogs.detach();
  await eventually(() => openStreams() === 0, "no open progress stream");
});

const toastTexts = () => dialogs.toasts.map((toast) => `${toast.type}:${toast.message}`);

describe("useCollectByLink", () => {
  it.each<[string, Record<string, unknown> | null, string, boolean]>([
    ["a collected blogger", null, `success:采集成功：博主${NEW.slice(-4)}（10 篇）`, true],
    ["a failed answer", { envelope: { success: false, message: "浏览器扩展未连接" } }, "error:浏览器扩展未连接", false],
    ["a broken connection", { cutSocket: true }, "error:采集失败：", false],
  ])("%s is told and the stream closed", async (_name, fault, expectedToast, expectedCollected) => {
    if (fault) service.control.addFault({ route: "GET /v1/user/profile", ...fault });
    const onCollected = vi.fn();
    const { result } = renderHook(() => useCollectByLink(onCollected));
    let collected: boolean | undefined;
    await act(async () => {
      collected = await result.current.collect(NEW, 10);
    });
    expect(collected).toBe(expectedCollected);
    expect(toastTexts()[0]?.startsWith(expectedToast)).toBe(true);
    expect(onCollected).toHaveBeenCalledTimes(expectedCollected ? 1 : 0);
    expect(result.current.collecting).toBe(false);
    await eventually(() => openStreams() === 0, "the stream closed");
  });

  it("fills the strip from the blogger's own events and clears it two seconds after", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    try {
      const { result } = renderHook(() => useCollectByLink(() => {}));
      await act(async () => {
        await result.current.collect(NEW, 10);
      });
      // The last events may still be on their way when the answer closes the stream.
      expect(result.current.strip.slots).toHaveLength(6);
      expect(result.current.strip.slots[0]?.kind).toBe("note");
      act(() => vi.advanceTimersByTime(1999));
      expect(result.current.strip.slots).toHaveLength(6);
      act(() => vi.advanceTimersByTime(1));
      expect(result.current.strip).toEqual({ slots: [], status: "" });
    } finally {
      vi.useRealTimers();
    }
  });

  it("closes the stream and clears no strip after the page is gone", async () => {
    service.control.switches({ stepMs: 200 });
    const { result, unmount } = renderHook(() => useCollectByLink(() => {}));
    let running: Promise<boolean> | undefined;
    act(() => {
      running = result.current.collect(NEW, 10);
    });
    await eventually(() => openStreams() === 1, "the progress stream");
    unmount();
    await eventually(() => openStreams() === 0, "the stream closed on unmount");
    await expect(running).resolves.toBe(true);
    await waitFor(() => expect(toastTexts()).toEqual([`success:采集成功：博主${NEW.slice(-4)}（10 篇）`]));
  });
});
