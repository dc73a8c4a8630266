// The cloud client's transport inside the shell, over a scripted bridge: a caller that gives up
// gets axios's CanceledError, and the transport's own failures keep their codes.
import axios, { type AxiosError } from "axios";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { installScriptedBridge, type ScriptedAnswer, type ScriptedBridge } from "../testing/scripted-bridge";
import { nativeFetchAdapter } from "./native-adapter";

let bridge: ScriptedBridge;
let answer: () => ScriptedAnswer | Promise<ScriptedAnswer>;

beforeEach(() => {
  answer = () => ({ hang: true });
  bridge = installScriptedBridge({ http: () => answer() });
});
afterEach(() => {
  bridge.uninstall();
  vi.useRealTimers();
});

const client = axios.create({ adapter: nativeFetchAdapter, baseURL: "http://127.0.0.1:18071/prod-api" });

async function failure(request: Promise<unknown>): Promise<Pick<AxiosError, "name" | "code" | "message"> & { cancel: boolean }> {
  try {
    await request;
  } catch (error) {
    const { name, code, message } = error as AxiosError;
    return { name, code, message, cancel: axios.isCancel(error) };
  }
  throw new Error("the request did not fail");
}

describe("the native transport", () => {
  it.each<[string, (controller: AbortController) => void]>([
    ["aborted before it was sent", (controller) => controller.abort()],
    ["aborted while waiting for the head", (controller) => setTimeout(() => controller.abort(), 20)],
  ])("raises CanceledError for a caller %s", async (_case, abortIt) => {
    const controller = new AbortController();
    abortIt(controller);
    const outcome = await failure(client.post("/agent/keywordAnalysis/analyze", { keyword: "露营" }, { signal: controller.signal, timeout: 600_000 }));
    expect(outcome).toEqual({ name: "CanceledError", code: "ERR_CANCELED", message: "canceled", cancel: true });
  });

  it("cancels the shell's request when the caller gives up", async () => {
    const controller = new AbortController();
    setTimeout(() => controller.abort(), 20);
    await failure(client.get("/x", { signal: controller.signal }));
    expect(bridge.callsOf("plugin:http|fetch_cancel")).toHaveLength(1);
  });

  it.each<[string, () => ScriptedAnswer | Promise<ScriptedAnswer>, number, Partial<AxiosError>]>([
    ["its own time-out", () => ({ hang: true }), 30, { code: "ECONNABORTED", message: "timeout of 30ms exceeded" }],
    ["a transport failure", () => Promise.reject(new Error("connection refused")), 1000, { code: "ERR_NETWORK" }],
  ])("keeps %s apart from a cancel", async (_case, scripted, timeout, expected) => {
    answer = scripted;
    const outcome = await failure(client.get("/x", { timeout, signal: new AbortController().signal }));
    expect(outcome).toMatchObject({ ...expected, cancel: false });
  });
});
