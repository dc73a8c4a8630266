// The duplicate-submit guard as the cloud client applies it: a refused repeat is never sent.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installScriptedBridge, type ScriptedBridge } from "../testing/scripted-bridge";
import { cloudRequest, type CloudRequestConfig } from "./request";

const START = Date.UTC(2025, 0, 1, 8, 0, 0);

let bridge: ScriptedBridge;

beforeEach(() => {
  sessionStorage.clear();
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(START);
  bridge = installScriptedBridge({
    http: () => ({ status: 200, headers: { "Content-Type": "application/json" }, body: '{"code":200}' }),
  });
  vi.spyOn(console, "warn").mockImplementation(() => {});
});

afterEach(() => {
  bridge.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

type Step = [atMs: number, request: CloudRequestConfig];

const post = (url: string, data: unknown, headers?: CloudRequestConfig["headers"]): CloudRequestConfig => ({ url, method: "post", data, headers });

async function run(steps: Step[]) {
  const outcomes: string[] = [];
  for (const [atMs, request] of steps) {
    vi.setSystemTime(START + atMs);
    outcomes.push(
      await cloudRequest(request).then(
        () => "sent",
        (error: unknown) => (error instanceof Error ? error.message : String(error)),
      ),
    );
  }
  return outcomes;
}

const refused = "数据正在处理，请勿重复提交";

describe("duplicate-submit guard", () => {
  it.each<[string, Step[], string[]]>([
    ["the same POST 999 ms later", [[0, post("/login", { a: 1 })], [999, post("/login", { a: 1 })]], ["sent", refused]],
    ["the same POST 1000 ms later", [[0, post("/login", { a: 1 })], [1000, post("/login", { a: 1 })]], ["sent", "sent"]],
    [
      "a different body in between",
      [[0, post("/login", { a: 1 })], [100, post("/login", { a: 2 })], [200, post("/login", { a: 1 })]],
      ["sent", "sent", "sent"],
    ],
    ["the same body to another url", [[0, post("/a", { a: 1 })], [10, post("/b", { a: 1 })]], ["sent", "sent"]],
    ["a repeat that opts out", [[0, post("/x", "t")], [10, post("/x", "t", { repeatSubmit: false })]], ["sent", "sent"]],
    ["the same PUT", [[0, { url: "/p", method: "put", data: { v: 1 } }], [10, { url: "/p", method: "put", data: { v: 1 } }]], ["sent", refused]],
    ["the same GET", [[0, { url: "/g", method: "get" }], [10, { url: "/g", method: "get" }]], ["sent", "sent"]],
  ])("%s", async (_case, steps, expected) => {
    expect(await run(steps)).toEqual(expected);
    expect(bridge.requests).toHaveLength(expected.filter((outcome) => outcome === "sent").length);
  });

  it.each([
    ["1,048,575 characters is still compared", 1_048_575, ["sent", refused]],
    ["1,048,576 characters is never compared", 1_048_576, ["sent", "sent"]],
  ])("a record of %s", async (_case, recordLength, expected) => {
    // The record is {url, data (the body as JSON text), time}; pad the body to the length wanted.
    const bare = JSON.stringify({ url: "/big", data: JSON.stringify({ p: "" }), time: START }).length;
    const data = { p: "a".repeat(recordLength - bare) };
    expect(await run([[0, post("/big", data)], [1, post("/big", data)]])).toEqual(expected);
  });

  it("keeps nothing of the url or the body in session storage", async () => {
    await run([[0, post("/emailRegister", { email: "user@example.com", password: "hunter2-secret", code: "482913" })]]);
    const stored = Object.keys(sessionStorage)
      .map((key) => `${key}=${sessionStorage.getItem(key)}`)
      .join("\n");
    expect(stored).toContain("sessionObj=");
    for (const secret of ["hunter2-secret", "482913", "user@example.com", "emailRegister"]) expect(stored).not.toContain(secret);
  });

  it("sends anyway when session storage is full, and says so", async () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("quota", "QuotaExceededError");
    });
    const warn = vi.mocked(console.warn);
    expect(await run([[0, post("/x", { a: 1 })]])).toEqual(["sent"]);
    expect(warn.mock.calls.some(([line]) => /^\[cache\.session\] 存储配额已满，跳过写入 key=sessionObj size=\d+$/.test(String(line)))).toBe(true);
  });
});
