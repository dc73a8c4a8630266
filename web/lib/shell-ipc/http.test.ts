import { afterEach, describe, expect, it } from "vitest";
import { installScriptedBridge, type ScriptedBridge } from "../testing/scripted-bridge";
import { createShellFetch } from "./http";

let bridge: ScriptedBridge | null = null;

afterEach(() => {
  bridge?.uninstall();
  bridge = null;
});

describe("the shell's fetch over the HTTP service", () => {
  it("sends the request as a client config and answers with the head", async () => {
    bridge = installScriptedBridge({
      http: () => ({ status: 201, statusText: "Created", headers: { "Content-Type": "application/json", "X-Trace": "t-1" }, body: '{"ok":true}' }),
    });
    const response = await createShellFetch()("https://api.example.com/items?x=1", {
      method: "POST",
      headers: { Authorization: "Bearer abc", "Content-Type": "application/json" },
      body: JSON.stringify({ name: "小红书" }),
    });

    expect(bridge.callsOf("plugin:http|fetch")[0]?.args).toEqual({
      clientConfig: {
        method: "POST",
        url: "https://api.example.com/items?x=1",
        headers: [
          ["authorization", "Bearer abc"],
          ["content-type", "application/json"],
        ],
        data: Buffer.from('{"name":"小红书"}').toString("base64"),
      },
    });
    expect([response.status, response.statusText, response.url]).toEqual([201, "Created", "https://api.example.com/items?x=1"]);
    expect(response.headers.get("x-trace")).toBe("t-1");
    expect(await response.json()).toEqual({ ok: true });
  });

  it.each([
    ["a GET", undefined, null],
    ["an empty body", "", null],
  ])("sends no data for %s", async (_case, body, data) => {
    bridge = installScriptedBridge({ http: () => ({ body: "x" }) });
    await createShellFetch()("https://api.example.com/", body === undefined ? undefined : { method: "POST", body });
    expect((bridge.callsOf("plugin:http|fetch")[0]?.args.clientConfig as { data: unknown }).data).toBe(data);
  });

  it("names the multipart boundary of a form it sends", async () => {
    bridge = installScriptedBridge({ http: () => ({ status: 200 }) });
    // Text fields only: the test window's Response is Node's, which cannot read the window's own
    // Blob (in the web view both come from one place).
    const form = new FormData();
    form.append("folder", "image-reference");
    await createShellFetch()("https://api.example.com/upload", { method: "POST", body: form });
    const [request] = bridge.requests;
    const boundary = /^multipart\/form-data; boundary=(.+)$/.exec(request?.header("content-type") ?? "")?.[1];
    expect(boundary).toBeTruthy();
    expect(request?.body).toContain(`--${boundary}`);
    expect(request?.body).toContain('name="folder"\r\n\r\nimage-reference\r\n');
  });

  it("puts a binary body back together from its Base64 pieces", async () => {
    const bytes = Uint8Array.from({ length: 1000 }, (_, i) => (i * 37) % 256);
    bridge = installScriptedBridge({ http: () => ({ body: bytes, pieces: 7 }) });
    const response = await createShellFetch()("https://api.example.com/blob");
    expect(new Uint8Array(await response.arrayBuffer())).toEqual(bytes);
    // Seven pieces and the end.
    expect(bridge.callsOf("plugin:http|fetch_read_body")).toHaveLength(8);
    expect(bridge.callsOf("plugin:http|fetch_cancel")).toHaveLength(0);
  });

  it("reads no body for a 204 and lets the shell forget the request", async () => {
    bridge = installScriptedBridge({ http: () => ({ status: 204 }) });
    const response = await createShellFetch()("https://api.example.com/none");
    expect(response.status).toBe(204);
    expect(response.body).toBeNull();
    expect(bridge.callsOf("plugin:http|fetch_read_body")).toHaveLength(0);
    expect(bridge.callsOf("plugin:http|fetch_cancel")).toHaveLength(1);
  });

  it("turns the shell's refusal into a TypeError carrying its text", async () => {
    bridge = installScriptedBridge({
      commands: {
        "plugin:http|fetch": () => {
          throw "url not allowed on the configured scope: file:///etc/hosts";
        },
      },
    });
    await expect(createShellFetch()("file:///etc/hosts")).rejects.toThrow(
      new TypeError("url not allowed on the configured scope: file:///etc/hosts"),
    );
  });
});

describe("aborting a shell fetch", () => {
  it("makes no call at all with a signal that is already aborted", async () => {
    bridge = installScriptedBridge();
    const controller = new AbortController();
    controller.abort();
    await expect(createShellFetch()("https://api.example.com/", { signal: controller.signal })).rejects.toMatchObject({ name: "AbortError" });
    expect(bridge.calls).toHaveLength(0);
  });

  it("cancels the request while waiting for the head", async () => {
    bridge = installScriptedBridge({ http: () => ({ hang: true }) });
    const controller = new AbortController();
    const pending = createShellFetch()("https://api.example.com/slow", { signal: controller.signal });
    await new Promise((resolve) => setTimeout(resolve, 0));
    controller.abort();
    await expect(pending).rejects.toMatchObject({ name: "AbortError" });
    expect(bridge.callsOf("plugin:http|fetch_cancel").map((call) => call.args)).toEqual([{ rid: 1 }]);
  });

  it("cancels the request and fails the body while it is read", async () => {
    bridge = installScriptedBridge({ http: () => ({ body: "a".repeat(100), pieces: 10 }) });
    const controller = new AbortController();
    const response = await createShellFetch()("https://api.example.com/long", { signal: controller.signal });
    const reader = response.body!.getReader();
    await reader.read();
    controller.abort();
    await expect(reader.read()).rejects.toMatchObject({ name: "AbortError" });
    expect(bridge.callsOf("plugin:http|fetch_cancel")).toHaveLength(1);
  });

  it("cancels the request when the reader lets go of the body", async () => {
    bridge = installScriptedBridge({ http: () => ({ body: "a".repeat(100), pieces: 10 }) });
    const response = await createShellFetch()("https://api.example.com/long");
    await response.body!.cancel();
    expect(bridge.callsOf("plugin:http|fetch_cancel")).toHaveLength(1);
  });
});
