import { describe, expect, it, vi } from "vitest";

import { deferred } from "../../domain/agent/conversation/testing/scripted-client";
import type { ImageHandlerResult } from "../../chat/use-image-handler";
import type { ImmersiveImage } from "../../domain/images/image-generation-store";
import { Preheater } from "./preheater";

function setup() {
  const cache = new Map<string, ImmersiveImage>();
  const runs: Array<{ addresses: string[]; answer: ReturnType<typeof deferred<ImageHandlerResult>> }> = [];
  const deps = {
    prepare: vi.fn((addresses: string[]) => {
      const answer = deferred<ImageHandlerResult>();
      runs.push({ addresses, answer });
      return answer.promise;
    }),
    cached: (address: string) => cache.has(address),
    store: (image: ImmersiveImage) => void cache.set(image.url, image),
    logFailure: vi.fn(),
  };
  const prepared = (addresses: string[]): ImageHandlerResult => ({
    success: true,
    images: addresses.map((url, i) => ({ index: i + 1, url, path: `/w/${i}`, source: "note-reference", metadata: { originalUrl: url } })),
  });
  return { cache, runs, deps, prepared, preheater: new Preheater(deps) };
}

describe("preheating", () => {
  it("prepares what is missing once, and a change made during a run right after it", async () => {
    const { cache, runs, deps, prepared, preheater } = setup();
    const first = preheater.request(["a", "b"]);
    void preheater.request(["a", "b", "c"]);
    expect(runs.map((run) => run.addresses)).toEqual([["a", "b"]]);
    runs[0]!.answer.resolve(prepared(["a", "b"]));
    await vi.waitFor(() => expect(runs).toHaveLength(2), { timeout: 20_000 });
    expect(runs[1]!.addresses).toEqual(["c"]);
    runs[1]!.answer.resolve(prepared(["c"]));
    await first;
    expect([...cache.keys()]).toEqual(["a", "b", "c"]);
    expect(cache.get("a")).toEqual({ url: "a", path: "/w/0", source: "note-reference", metadata: { originalUrl: "a" } });
    // The same key again, or a key whose pictures are all cached, prepares nothing.
    await preheater.request(["a", "b", "c"]);
    await preheater.request(["c", "a"]);
    expect(deps.prepare).toHaveBeenCalledTimes(2);
  });

  it.each<[string, (run: ReturnType<typeof deferred<ImageHandlerResult>>) => void]>([
    ["a failed answer", (answer) => answer.resolve({ success: false, error: "下载图片失败: a" })],
    ["a throw", (answer) => answer.reject(new Error("offline"))],
  ])("%s is logged and the next change runs", async (_case, fail) => {
    const { runs, deps, preheater } = setup();
    const done = preheater.request(["a"]);
    fail(runs[0]!.answer);
    await done;
    expect(deps.logFailure).toHaveBeenCalledTimes(1);
    void preheater.request(["a", "b"]);
    expect(runs[1]?.addresses).toEqual(["a", "b"]);
  });
});
