// The client against the agent server stand-in: request and reply matching, time-outs, events and
// listeners, delivery frames, subscriptions, context and disposal.
import { describe, expect, it, vi } from "vitest";

import { createVeyra } from "./create-veyra";
import { configureLogging } from "./logger";
import type { AgentEvent } from "./types";
import { eventually, untilSettled, useFakeAgentServer } from "./testing/fake-agent";

const server = useFakeAgentServer();

function collect(client: { on(type: string, handler: (event: AgentEvent) => void): () => void }, type: string) {
  const seen: AgentEvent[] = [];
  client.on(type, (event) => seen.push(event));
  return seen;
}

describe("createVeyra", () => {
  it.each([
    ["no configuration", undefined],
    ["no server address", {}],
    ["an address that is not text", { serverUrl: 7726 }],
  ])("throws at once with %s and opens no socket", (_, config) => {
    expect(() => createVeyra(config as never)).toThrow(
      'Browser environment only supports remote mode. Please provide { serverUrl: "ws://..." } configuration.',
    );
    expect(server.control.connections().attempts).toEqual([]);
  });

  it.each([
    ["refused connection", () => server.control.dropConnections({ downMs: 10_000 }), () => server.fake.url],
    ["port where nothing listens", async () => null, () => "ws://127.0.0.1:1"],
    ["address that is not a WebSocket address", async () => null, () => "http://127.0.0.1:1"],
    ["empty address", async () => null, () => ""],
  ])("rejects a %s with the connection failure, without waiting for retries", async (_, arrange, url) => {
    await arrange();
    // The clock stands still but for timers of no delay: the failure must come without any retry.
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
    let outcome: unknown;
    try {
      void createVeyra({ serverUrl: url(), reconnect: { delay: 1000 } }).then(
        () => (outcome = "connected"),
        (error: unknown) => (outcome = error),
      );
      await vi.advanceTimersByTimeAsync(0);
      await untilSettled("the failure", () => outcome !== undefined);
    } finally {
      vi.useRealTimers();
    }
    expect(outcome).toEqual(new Error("WebSocket connection failed"));
  });
});

describe("requests", () => {
  it("carry the envelope, the request id and the merged context", async () => {
    const client = await server.connect({ context: async () => ({ userId: "u-1", scope: "configured" }) });
    await client.request("image_list_request", { containerId: "u-1" }, { context: { scope: "call", extra: 1 } });
    const bare = await server.connect();
    await bare.request("image_list_request", { containerId: "u-1" });

    const [withContext, withoutContext] = server.received("image_list_request");
    expect(withContext).toMatchObject({
      type: "image_list_request",
      source: "command",
      category: "request",
      intent: "request",
      data: { containerId: "u-1", userContext: { userId: "u-1", scope: "call", extra: 1 } },
    });
    expect(withContext.data.requestId).toMatch(/^req_\d{13}_[0-9a-z]{1,6}$/);
    expect(typeof withContext.timestamp).toBe("number");
    expect(withoutContext.data).not.toHaveProperty("userContext");
  });

  it("resolve with their own replies whatever order the replies come in", async () => {
    const client = await server.connect();
    server.control.setFaults([{ kind: "reorder", windowMs: 2000 }]);
    const [list, created] = await Promise.all([
      client.request("image_list_request", { containerId: "c" }),
      client.request("image_create_request", { containerId: "c", config: { name: "n" } }),
    ]);
    expect(list.type).toBe("image_list_response");
    expect(created.type).toBe("image_create_response");
    const repliesSent = server.control
      .frames({ direction: "out" })
      .map((logged) => JSON.parse(logged.frame.__payload).type);
    expect(repliesSent).toEqual(["image_create_response", "image_list_response"]);
  });

  it("time out with the request type, and a reply after that reaches the listeners", async () => {
    const client = await server.connect();
    const late = collect(client, "image_list_response");
    server.control.setFaults([{ kind: "delay", ms: 150 }]);
    await expect(client.request("image_list_request", { containerId: "c" }, 40)).rejects.toThrow(
      "Request timeout: image_list_request",
    );
    await eventually("the late reply", () => late.length === 1);
    expect(late[0]!.category).toBe("response");
  });

  it("treat a reply with an unknown request id as an event", async () => {
    const client = await server.connect();
    const seen = collect(client, "image_list_response");
    const everything = collect(client, "*");
    server.control.setFaults([{ kind: "unknownRequestId", times: 1 }]);
    await expect(client.request("image_list_request", {}, { timeout: 200 })).rejects.toThrow("Request timeout: image_list_request");
    expect(seen).toHaveLength(1);
    expect(seen[0]!.data.requestId).toMatch(/^req_unknown_/);
    expect(everything).toEqual(seen);
  });

  it("complete normally when the reply carries an error", async () => {
    const client = await server.connect();
    const reply = await client.request("image_run_request", { imageId: "img_missing" });
    expect(reply.data.error).toBe("Image not found: img_missing");
  });

  it("are all failed with the disposal text when the client is disposed", async () => {
    const client = await server.connect();
    server.control.setFaults([{ kind: "drop" }]);
    const pending = [client.request("image_list_request"), client.request("image_messages_request", { imageId: "x" })];
    await eventually("both requests at the server", () => server.received().length === 2);
    client.dispose();
    await expect(Promise.all(pending.map((request) => request.catch((error: Error) => error.message)))).resolves.toEqual([
      "Veyra disposed",
      "Veyra disposed",
    ]);
  });

  it("after disposal fail at once and reach nobody", async () => {
    const client = await server.connect();
    const seen = collect(client, "*");
    client.dispose();
    await expect(client.request("image_list_request")).rejects.toThrow("WebSocket is not open");
    expect(seen).toEqual([]);
  });
});

describe("commands without reply and the remote-mode stubs", () => {
  it.each([
    ["workspace_changed", "request", "request"],
    ["tool_approval_response", "response", "result"],
  ])("%s goes out as category %s, intent %s, with the data unchanged", async (type, category, intent) => {
    const client = await server.connect();
    client.emitCommand(type, { value: 1 });
    const [sent] = await eventually("the command", () => server.received(type).length === 1 && server.received(type));
    expect(sent).toMatchObject({ type, category, intent, source: "command", data: { value: 1 } });
    expect(sent.data).not.toHaveProperty("requestId");
  });

  it("listen rejects and close leaves the client working", async () => {
    const client = await server.connect();
    await expect(client.listen()).rejects.toThrow("Cannot listen in remote mode");
    client.close();
    await expect(client.request("image_list_request")).resolves.toMatchObject({ type: "image_list_response" });
  });
});

describe("incoming frames", () => {
  const envelope = (type: string) => JSON.stringify({ type, timestamp: 1, data: {}, context: { imageId: "img_1" } });

  it.each([
    ["a payload that is not JSON", { __msgId: 41, __payload: "not json" }, 41, false],
    ["an object as message id", { __msgId: { seq: 7 }, __payload: envelope("text_delta") }, { seq: 7 }, true],
    ["a null message id", { __msgId: null, __payload: envelope("text_delta") }, null, true],
  ])("a delivery frame with %s is acknowledged with its id, then handled", async (_, frame, ack, handled) => {
    const client = await server.connect();
    const seen = collect(client, "text_delta");
    expect(server.control.emit({ raw: frame })).toBe(1);
    await eventually("the acknowledgement", () => server.received().some((sent) => "__ack" in sent));
    expect(server.received()).toEqual([{ __ack: ack }]);
    await client.request("image_list_request");
    expect(seen).toHaveLength(handled ? 1 : 0);
  });

  it.each([
    ["text that is not JSON", "{oops"],
    ["JSON that is not an object", "[1, 2]"],
  ])("a frame of %s is dropped without acknowledgement", async (_, raw) => {
    const client = await server.connect();
    const seen = collect(client, "*");
    server.control.emit({ raw });
    await client.request("image_list_request");
    expect(seen).toEqual([]);
    expect(server.received().filter((sent) => "__ack" in sent)).toEqual([]);
  });

  it("a bare envelope is handled with no acknowledgement", async () => {
    const client = await server.connect();
    const seen = collect(client, "conversation_end");
    server.control.emit({ envelope: { type: "conversation_end", context: { imageId: "img_1" } }, delivery: "bare" });
    await eventually("the event", () => seen.length === 1);
    expect(server.received()).toEqual([]);
  });

  it("go to the listeners of their type in order, then to those of every type; a throwing one stops the rest", async () => {
    const client = await server.connect();
    const calls: string[] = [];
    client.on("*", (event) => calls.push(`any:${event.type}`));
    client.on("text_delta", () => calls.push("first"));
    const removed = client.on("text_delta", () => calls.push("removed"));
    client.onCommand("text_delta", (event) => {
      calls.push("second");
      if (event.data.fail) throw new Error("listener failed");
    });
    client.on("text_delta", () => calls.push("third"));
    removed();

    server.control.emit({ envelope: { type: "text_delta", data: { fail: true } } });
    server.control.emit({ envelope: { type: "text_delta", data: {} } });
    await eventually("both events", () => calls.filter((call) => call === "second").length === 2);
    await client.request("image_list_request");
    expect(calls).toEqual(["first", "second", "first", "second", "third", "any:text_delta"]);
  });

  it("a system error is logged at error level and still dispatched", async () => {
    configureLogging({ level: "error" });
    const printed = vi.spyOn(console, "error").mockImplementation(() => {});
    const client = await server.connect();
    const seen = collect(client, "system_error");
    const data = { message: "runtime crashed", severity: "fatal", details: { at: "agent" }, requestId: "req_1" };
    server.control.emit({ envelope: { type: "system_error", data } });
    await eventually("the event", () => seen.length === 1);
    expect(printed).toHaveBeenCalledWith(expect.stringMatching(/ ERROR \[veyra\/RemoteClient\] runtime crashed$/), {
      severity: "fatal",
      requestId: "req_1",
      details: { at: "agent" },
    });
  });
});

describe("subscriptions", () => {
  it("are sent once per session named in replies, never for global", async () => {
    const client = await server.connect();
    const [image] = server.control.seed({ images: [{ name: "a" }] });
    server.control.patchReply({ type: "image_run_request", data: { __subscriptions: ["global", image!.imageId, image!.imageId] } });
    await client.request("image_run_request", { imageId: image!.imageId });
    await client.request("image_run_request", { imageId: image!.imageId });
    await client.request("message_send_request", { imageId: image!.imageId, content: "hi" });
    await client.request("image_list_request");
    expect(server.received("subscribe")).toEqual([{ type: "subscribe", sessionId: image!.imageId }]);
  });

  it("bring a session's events to the client that subscribed to it", async () => {
    const watcher = await server.connect();
    const sender = await server.connect();
    const [image] = server.control.seed({ images: [{ name: "a" }] });
    await watcher.request("image_run_request", { imageId: image!.imageId });
    await eventually("the subscription", () => server.received("subscribe").length === 1);
    const seen = collect(watcher, "conversation_end");
    await sender.request("message_send_request", { imageId: image!.imageId, content: "hi" });
    await eventually("the end of the turn at the watcher", () => seen.length === 1);
    expect(seen[0]!.context).toEqual({ imageId: image!.imageId });
  });
});
