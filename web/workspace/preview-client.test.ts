import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

import { FakePreviewWorker as FakeWorker } from "./fake-preview-worker";
import { CLOSED_REASON, createPreviewClient, timeoutReason } from "./preview-client";

let workers: FakeWorker[];
const spawn = () => {
  const worker = new FakeWorker();
  workers.push(worker);
  return worker;
};
const made = (index: number) => {
  const worker = workers[index];
  if (!worker) throw new Error(`worker ${index} was not made`);
  return worker;
};
const outcome = (promise: Promise<string>) => promise.then((html) => ({ html }), (error: Error) => ({ error: error.message }));

beforeEach(() => {
  workers = [];
  vi.useFakeTimers();
});
afterEach(() => vi.useRealTimers());

describe("requests and answers", () => {
  test("ids count from 1 and answers are matched by id, in any order", async () => {
    const client = createPreviewClient(spawn);
    const first = outcome(client.request("docx", "AAA"));
    const second = outcome(client.request("xlsx", "BBB"));
    const worker = made(0);
    expect(worker.posted).toEqual([
      { id: 1, type: "docx", base64: "AAA" },
      { id: 2, type: "xlsx", base64: "BBB" },
    ]);
    worker.answer({ id: 2, html: "<table></table>" });
    worker.answer({ id: 7, html: "<p>nobody asked</p>" });
    worker.answer({ id: 1, error: "Could not find file in options" });
    worker.answer({ id: 1, html: "<p>second answer, ignored</p>" });
    expect(await first).toEqual({ error: "Could not find file in options" });
    expect(await second).toEqual({ html: "<table></table>" });
    expect(workers).toHaveLength(1);
  });

  test("an answer with neither html nor error fails", async () => {
    const client = createPreviewClient(spawn);
    const request = outcome(client.request("docx", "AAA"));
    made(0).answer({ id: 1 });
    expect(await request).toEqual({ error: "预览组件没有返回内容" });
  });
});

describe("a worker that fails", () => {
  test.each([
    ["an error with a message", new ErrorEvent("error", { message: "Uncaught SyntaxError" }), "预览组件出错: Uncaught SyntaxError"],
    ["a load failure without one", new Event("error"), "预览组件无法加载"],
    ["an answer that cannot be read", new MessageEvent("messageerror"), "预览组件无法加载"],
  ])("fails every waiting request on %s, and the next request gets a fresh worker", async (_, event, reason) => {
    const client = createPreviewClient(spawn);
    const waiting = [outcome(client.request("docx", "A")), outcome(client.request("xlsx", "B"))];
    made(0).dispatchEvent(event);
    expect(await Promise.all(waiting)).toEqual([{ error: reason }, { error: reason }]);
    expect(made(0).terminated).toBe(true);

    const next = outcome(client.request("xlsx", "C"));
    expect(workers).toHaveLength(2);
    expect(made(1).posted).toEqual([{ id: 1, type: "xlsx", base64: "C" }]);
    made(1).answer({ id: 1, html: "<div class=\"sheet-name\">S</div>" });
    expect(await next).toEqual({ html: "<div class=\"sheet-name\">S</div>" });
  });

  test("a worker that does not answer in time is ended and recreated", async () => {
    const client = createPreviewClient(spawn, 1000);
    const hung = outcome(client.request("docx", "A"));
    await vi.advanceTimersByTimeAsync(999);
    expect(made(0).terminated).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(await hung).toEqual({ error: timeoutReason(1000) });
    expect(timeoutReason(30_000)).toBe("预览超时：30 秒内没有完成，预览组件已重启");
    expect(made(0).terminated).toBe(true);

    const next = outcome(client.request("docx", "B"));
    made(1).answer({ id: 1, html: "<p>ok</p>" });
    expect(await next).toEqual({ html: "<p>ok</p>" });
  });

  test("a worker that cannot be made fails the request", async () => {
    const client = createPreviewClient(() => {
      throw new Error("Worker is not defined");
    });
    expect(await outcome(client.request("docx", "A"))).toEqual({ error: "Worker 未初始化: Worker is not defined" });
  });

  test("disposing ends the worker, fails what waits, and refuses later requests", async () => {
    const client = createPreviewClient(spawn);
    const waiting = outcome(client.request("docx", "A"));
    client.dispose();
    expect(await waiting).toEqual({ error: CLOSED_REASON });
    expect(made(0).terminated).toBe(true);
    expect(await outcome(client.request("docx", "B"))).toEqual({ error: CLOSED_REASON });
    expect(workers).toHaveLength(1);
    await vi.runAllTimersAsync();
  });
});
