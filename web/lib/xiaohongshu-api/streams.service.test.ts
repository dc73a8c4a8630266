// The collect-progress stream against the stand-in, through a test EventSource over fetch.
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { FetchEventSource } from "./test-support/event-source";
import { eventually, useFakeService } from "./test-support/fake-service";
import { type CollectProgressEvent, getCollectLogsUrl, subscribeCollectProgress } from "./index";

vi.mock("../shell", () => import("./test-support/service-target"));
vi.mock("../build-env", () => import("./test-support/service-target"));

const service = useFakeService();

beforeAll(() => {
  vi.stubGlobal("EventSource", FetchEventSource);
});

afterAll(() => {
  vi.unstubAllGlobals();
});

const open = (count: number) => eventually(() => service.control.streams()["collect-progress"] === count, `${count} open progress streams`);

describe("subscribeCollectProgress", () => {
  const closers: (() => void)[] = [];
  afterEach(async () => {
    for (const close of closers.splice(0)) close();
    await open(0);
  });

  it("hands every decodable message to each subscriber and skips the rest", async () => {
    const first: CollectProgressEvent[] = [];
    const second: CollectProgressEvent[] = [];
    closers.push(subscribeCollectProgress((event) => first.push(event)), subscribeCollectProgress((event) => second.push(event)));
    await open(2);
    const start: CollectProgressEvent = { type: "batch_start", keyword: "通勤", noteTotal: 2 };
    const done: CollectProgressEvent = { type: "batch_done", keyword: "通勤", totalCollected: 2 };
    service.control.stream("collect-progress", { data: start });
    service.control.stream("collect-progress", { raw: "{not json" });
    service.control.stream("collect-progress", { data: done });
    await eventually(() => first.length === 2 && second.length === 2, "two messages each");
    expect(first).toEqual([start, done]);
    expect(second).toEqual([start, done]);
  });

  it("closes its connection when the close function is called", async () => {
    const heard: CollectProgressEvent[] = [];
    const close = subscribeCollectProgress((event) => heard.push(event));
    closers.push(subscribeCollectProgress(() => {}));
    await open(2);
    close();
    await open(1);
    service.control.stream("collect-progress", { data: { type: "batch_done" } });
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(heard).toEqual([]);
  });
});

describe("getCollectLogsUrl", () => {
  it("names the suggestion log stream of the service", async () => {
    expect(getCollectLogsUrl()).toBe(`${service.url}/v1/suggestions/logs`);
    const lines: unknown[] = [];
    const source = new FetchEventSource(getCollectLogsUrl());
    source.onmessage = (message) => lines.push(JSON.parse(message.data));
    await eventually(() => service.control.streams()["suggestion-logs"] === 1, "the log stream");
    service.control.stream("suggestion-logs", { data: { text: "采集第 1 层", data: { words: ["a"], new: 1, total: 1, highFreqTop10: [["a", 1]] } } });
    await eventually(() => lines.length === 1, "one log line");
    source.close();
    expect(lines).toEqual([{ text: "采集第 1 层", data: { words: ["a"], new: 1, total: 1, highFreqTop10: [["a", 1]] } }]);
  });
});
