import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

import { FakePreviewWorker } from "./fake-preview-worker";
import { PREVIEW_TIMEOUT_MS, timeoutReason } from "./preview-client";
import { useFilePreview } from "./use-file-preview";

vi.mock("./spawn-preview-worker", async () => ({ spawnPreviewWorker: (await import("./fake-preview-worker")).FakePreviewWorker.spawn }));

// A read the test settles itself, by path.
interface Held {
  path: string;
  settle(value: string | null): void;
}

let held: Held[];
let urls: { made: string[]; revoked: string[] };

function holding(path: string): Promise<string | null> {
  return new Promise((settle) => held.push({ path, settle }));
}
function settle(path: string, value: string | null) {
  const read = held.find((waiting) => waiting.path === path);
  if (!read) throw new Error(`no read of ${path} is waiting`);
  held.splice(held.indexOf(read), 1);
  return act(async () => read.settle(value));
}

function renderPreview() {
  const readFile = vi.fn(holding);
  const readFileBase64 = vi.fn(holding);
  const onSelectPath = vi.fn();
  const hook = renderHook(() => useFilePreview({ readFile, readFileBase64, onSelectPath }));
  const select = (path: string) => act(async () => void hook.result.current.select(path));
  return { ...hook, readFile, readFileBase64, onSelectPath, select, shown: () => hook.result.current.preview };
}

beforeEach(() => {
  held = [];
  FakePreviewWorker.spawned = [];
  urls = { made: [], revoked: [] };
  let next = 0;
  URL.createObjectURL = vi.fn(() => {
    const url = `blob:picture-${++next}`;
    urls.made.push(url);
    return url;
  });
  URL.revokeObjectURL = vi.fn((url: string) => void urls.revoked.push(url));
});
afterEach(() => vi.useRealTimers());

describe("only the latest selection is shown", () => {
  const PAIRS = [
    ["/ws/report.docx", "/ws/notes.txt"],
    ["/ws/notes.txt", "/ws/report.docx"],
    ["/ws/sheet.xlsx", "/ws/photo.png"],
    ["/ws/photo.png", "/ws/sheet.xls"],
  ] as const;

  async function answerFor(path: string) {
    if (path.endsWith(".txt")) return settle(path, `text of ${path}`);
    await settle(path, "UEsDBA==");
    if (path.endsWith(".png")) return;
    const worker = FakePreviewWorker.latest;
    const request = worker.posted.at(-1);
    if (!request) throw new Error(`no worker request for ${path}`);
    await act(async () => worker.answer({ id: request.id, html: `<p>${path}</p>` }));
  }

  test.each(PAIRS)("an answer for %s arriving after %s was chosen is dropped", async (first, second) => {
    const preview = renderPreview();
    await preview.select(first);
    await preview.select(second);
    await answerFor(second);
    const shown = preview.shown();
    await answerFor(first);
    expect(preview.shown()).toEqual(shown);
    expect(preview.shown().path).toBe(second);
    // Nothing of the dropped answer was kept: choosing the first again reads it afresh.
    await preview.select(first);
    expect([...preview.readFile.mock.calls, ...preview.readFileBase64.mock.calls].filter(([path]) => path === first)).toHaveLength(2);
    if (first.endsWith(".png")) expect(urls.revoked).toContain(urls.made[0]);
  });

  test("the same file chosen again before its first answer shows the newer answer", async () => {
    const preview = renderPreview();
    await preview.select("/ws/a.txt");
    await preview.select("/ws/b.txt");
    await preview.select("/ws/a.txt");
    await settle("/ws/a.txt", "old");
    await settle("/ws/a.txt", "new");
    expect(preview.shown()).toMatchObject({ path: "/ws/a.txt", content: "new", loading: false });
    await settle("/ws/b.txt", "b");
    expect(preview.shown().content).toBe("new");
  });

  test("an answer arriving after the preview was closed is dropped", async () => {
    const preview = renderPreview();
    await preview.select("/ws/a.txt");
    act(() => preview.result.current.close());
    await settle("/ws/a.txt", "late");
    expect(preview.shown()).toEqual({ path: null, type: "text", content: null, loading: false, error: null });
    expect(preview.onSelectPath).toHaveBeenLastCalledWith(null);
  });
});

describe("the preview cache", () => {
  test("text and documents are shown again without a read; pictures are read each time", async () => {
    const preview = renderPreview();
    await preview.select("/ws/a.txt");
    await settle("/ws/a.txt", "");
    await preview.select("/ws/p.png");
    await settle("/ws/p.png", "iVBORw0KGgo=");
    await preview.select("/ws/a.txt");
    expect(preview.shown()).toMatchObject({ content: "", type: "text", loading: false });
    await preview.select("/ws/p.png");
    expect(held.map((read) => read.path)).toEqual(["/ws/p.png"]);
    expect(preview.readFile).toHaveBeenCalledTimes(1);
  });

  test("a failed read shows no content and is not kept", async () => {
    const preview = renderPreview();
    await preview.select("/ws/a.txt");
    await settle("/ws/a.txt", null);
    expect(preview.shown()).toMatchObject({ path: "/ws/a.txt", content: null, loading: false, error: null });
    await preview.select("/ws/a.txt");
    await settle("/ws/a.txt", "now readable");
    expect(preview.shown().content).toBe("now readable");
    expect(preview.readFile).toHaveBeenCalledTimes(2);
  });

  test("a failed document read asks no worker", async () => {
    const preview = renderPreview();
    await preview.select("/ws/r.docx");
    await settle("/ws/r.docx", null);
    expect(FakePreviewWorker.spawned).toEqual([]);
    expect(preview.shown()).toMatchObject({ type: "docx", content: null, error: null });
  });

  test("a worker error is shown, and not kept", async () => {
    const preview = renderPreview();
    await preview.select("/ws/r.docx");
    await settle("/ws/r.docx", "");
    await act(async () => FakePreviewWorker.latest.answer({ id: 1, error: "Can't find end of central directory" }));
    expect(preview.shown()).toMatchObject({ content: null, error: "Can't find end of central directory", loading: false });
    await preview.select("/ws/r.docx");
    expect(preview.readFileBase64).toHaveBeenCalledTimes(2);
  });

  test("deleting a folder forgets the previews inside it and closes the one shown", async () => {
    const preview = renderPreview();
    await preview.select("/ws/sub/a.txt");
    await settle("/ws/sub/a.txt", "a");
    await preview.select("/ws/sub2/b.txt");
    await settle("/ws/sub2/b.txt", "b");
    act(() => preview.result.current.forget("/ws/sub"));
    expect(preview.shown().path).toBe("/ws/sub2/b.txt");
    act(() => preview.result.current.forget("/ws/sub2/"));
    expect(preview.shown().path).toBeNull();
    await preview.select("/ws/sub/a.txt");
    await preview.select("/ws/sub2/b.txt");
    expect(preview.readFile).toHaveBeenCalledTimes(4);
  });
});

describe("documents through the worker", () => {
  test("the worker's HTML is sanitised before it is shown", async () => {
    const preview = renderPreview();
    await preview.select("/ws/r.docx");
    await settle("/ws/r.docx", "UEsDBA==");
    expect(FakePreviewWorker.latest.posted).toEqual([{ id: 1, type: "docx", base64: "UEsDBA==" }]);
    await act(async () =>
      FakePreviewWorker.latest.answer({ id: 1, html: '<p><a href="javascript:alert(1)">x</a><img src="a.png" onerror="alert(2)"></p>' }),
    );
    expect(preview.shown()).toMatchObject({ type: "docx", content: '<p><a>x</a><img src="a.png"></p>', error: null });
  });

  test("xls files are sent as xlsx", async () => {
    const preview = renderPreview();
    await preview.select("/ws/old.xls");
    await settle("/ws/old.xls", "0M8R4KGx");
    expect(FakePreviewWorker.latest.posted).toEqual([{ id: 1, type: "xlsx", base64: "0M8R4KGx" }]);
  });

  test("a hung worker ends in an error with the reason and a fresh worker for the next file", async () => {
    vi.useFakeTimers();
    const preview = renderPreview();
    await preview.select("/ws/big.xlsx");
    await settle("/ws/big.xlsx", "UEsDBA==");
    await act(() => vi.advanceTimersByTimeAsync(PREVIEW_TIMEOUT_MS));
    expect(preview.shown()).toMatchObject({ path: "/ws/big.xlsx", content: null, loading: false, error: timeoutReason(PREVIEW_TIMEOUT_MS) });
    expect(FakePreviewWorker.spawned.at(0)?.terminated).toBe(true);
    await preview.select("/ws/small.docx");
    await settle("/ws/small.docx", "UEsDBA==");
    expect(FakePreviewWorker.spawned).toHaveLength(2);
    expect(FakePreviewWorker.latest.posted).toEqual([{ id: 1, type: "docx", base64: "UEsDBA==" }]);
  });

  test("unmounting ends the worker and gives back the picture", async () => {
    const preview = renderPreview();
    await preview.select("/ws/r.docx");
    await settle("/ws/r.docx", "UEsDBA==");
    await preview.select("/ws/p.png");
    await settle("/ws/p.png", "iVBORw0KGgo=");
    expect(preview.shown().content).toBe("blob:picture-1");
    preview.unmount();
    expect(FakePreviewWorker.latest.terminated).toBe(true);
    expect(urls.revoked).toEqual(["blob:picture-1"]);
  });
});
