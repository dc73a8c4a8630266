// The agent server stand-in that the page's tests lean on, seen through the client: the turns it
// plays and the history it stores, its faults, and the script the desktop tests start with its
// control operations over HTTP.
import { spawn, type ChildProcess } from "node:child_process";
import { copyFile, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

import { createVeyra } from "./create-veyra";
import type { AgentEvent, RemoteClient } from "./types";
import { eventually, useFakeAgentServer } from "./testing/fake-agent";

const server = useFakeAgentServer();

const here = dirname(fileURLToPath(import.meta.url));
const fakeFolder = join(here, "..", "..", "..", "tests", "fakes", "agent-server");

function record(client: RemoteClient): AgentEvent[] {
  const seen: AgentEvent[] = [];
  client.on("*", (event) => seen.push(event));
  return seen;
}

async function sendAndWait(client: RemoteClient, seen: AgentEvent[], imageId: string, last: string) {
  await client.request("message_send_request", { imageId, content: "帮我写一篇通勤穿搭笔记" });
  return eventually(`"${last}" of ${imageId}`, () => {
    const events = seen.filter((event) => event.context?.imageId === imageId);
    return events.some((event) => event.type === last) && events;
  });
}

describe("turns", () => {
  it("stream a reply with a tool leg that the stored history repeats message for message", async () => {
    const client = await server.connect();
    const seen = record(client);
    server.control.setDefaults({ text: "第一段回答", tool: { name: "mcp__xiaohongshu__search_feeds", followText: "第二段" } });
    const [image] = server.control.seed({ images: [{ name: "role_1" }] });
    const events = await sendAndWait(client, seen, image!.imageId, "conversation_end");

    expect(events.map((event) => event.type)).toEqual([
      "conversation_start",
      "conversation_thinking",
      "message_start",
      "conversation_responding",
      ...Array(3).fill("text_delta"),
      "assistant_message",
      "tool_executing",
      "tool_use_start",
      "tool_call_message",
      "tool_result_message",
      "message_start",
      ...Array(3).fill("text_delta"),
      "assistant_message",
      "conversation_end",
    ]);
    const of = (type: string) => events.filter((event) => event.type === type).map((event) => event.data);
    const [assistant1, assistant2] = of("assistant_message");
    const [call] = of("tool_call_message");
    const [result] = of("tool_result_message");
    const deltas = of("text_delta").map((data) => data.text).join("");
    expect(deltas).toBe("第一段回答第二段");
    expect(of("message_start").map((data) => data.messageId)).toEqual([assistant1!.id, assistant2!.id]);
    expect(of("tool_use_start")).toEqual([{ toolCallId: (call!.toolCall as { id: string }).id, toolName: "mcp__xiaohongshu__search_feeds" }]);

    const { messages } = (await client.request("image_messages_request", { imageId: image!.imageId })).data as {
      messages: Record<string, unknown>[];
    };
    expect(messages).toEqual([
      { subtype: "user", id: expect.any(String), timestamp: expect.any(Number), content: "帮我写一篇通勤穿搭笔记" },
      { subtype: "assistant", ...assistant1 },
      { ...call, parentId: assistant1!.id },
      {
        subtype: "tool-result",
        id: result!.id,
        timestamp: result!.timestamp,
        toolCallId: result!.toolCallId,
        toolResult: result!.toolResult,
      },
      { subtype: "assistant", ...assistant2 },
    ]);
  });

  it.each([
    [
      "error",
      { kind: "error", errorText: "额度不足", errorCode: "QUOTA" },
      ["conversation_start", "conversation_thinking", "error_message", "error_occurred"],
      ["user", "error"],
    ],
    ["system_error", { kind: "system_error" }, ["system_error"], ["user"]],
    ["silent", { kind: "silent" }, [], ["user"]],
  ] as const)("a %s turn sends its events and stores what it sent", async (_, script, types, stored) => {
    const client = await server.connect();
    const seen = record(client);
    const [image] = server.control.seed({ images: [{ name: "role_1" }] });
    server.control.setScript({ ...script, imageId: image!.imageId, times: 1 });
    const sent = await client.request("message_send_request", { imageId: image!.imageId, content: "hi" });
    if (types.length > 0) await eventually("the last event", () => seen.some((event) => event.type === types.at(-1)));
    await client.request("image_list_request");
    expect(seen.map((event) => event.type)).toEqual(types);
    const history = server.control.images().default![0]!.history;
    expect(history.map((message) => message.subtype)).toEqual(stored);
    if (script.kind === "error") {
      expect(seen[3]!.data).toEqual({ message: "额度不足", code: "QUOTA" });
      expect(history[1]).toMatchObject({ ...seen[2]!.data, subtype: "error" });
    }
    if (script.kind === "system_error") expect(seen[0]!.data.requestId).toBe(sent.data.requestId);
  });

  it("of two sessions interleave, each in its own order", async () => {
    const client = await server.connect();
    const seen = record(client);
    server.control.setDefaults({ paceMs: 5 });
    const [a, b] = server.control.seed({ images: [{ name: "a" }, { name: "b" }] });
    await Promise.all([
      client.request("message_send_request", { imageId: a!.imageId, content: "1" }),
      client.request("message_send_request", { imageId: b!.imageId, content: "2" }),
    ]);
    await eventually("both ends", () => seen.filter((event) => event.type === "conversation_end").length === 2);
    const sessions = seen.map((event) => event.context!.imageId);
    const switches = sessions.filter((id, n) => n > 0 && id !== sessions[n - 1]).length;
    expect(switches).toBeGreaterThan(4);
    const typesOf = (id: string) => seen.filter((event) => event.context!.imageId === id).map((event) => event.type);
    expect(typesOf(a!.imageId)).toEqual(typesOf(b!.imageId));
  });

  it("stop at an interrupt with the end of the conversation", async () => {
    const client = await server.connect();
    const seen = record(client);
    server.control.setDefaults({ paceMs: 30 });
    const [image] = server.control.seed({ images: [{ name: "a" }] });
    await client.request("message_send_request", { imageId: image!.imageId, content: "1" });
    await eventually("the turn under way", () => seen.length >= 2);
    await client.request("agent_interrupt_request", { imageId: image!.imageId });
    await eventually("the end", () => seen.some((event) => event.type === "conversation_end"));
    const types = seen.map((event) => event.type);
    expect(types.at(-1)).toBe("conversation_end");
    expect(types).not.toContain("assistant_message");
  });

  it("start an agent for a session that was never run", async () => {
    const client = await server.connect();
    const [image] = server.control.seed({ images: [{ name: "a" }] });
    const reply = await client.request("message_send_request", { imageId: image!.imageId, content: "1" });
    expect(reply.data).toMatchObject({ imageId: image!.imageId, agentId: expect.stringMatching(/^agent_/), __subscriptions: [image!.imageId] });
    expect(server.control.images().default![0]!.record).toMatchObject({ online: true, agentId: reply.data.agentId });
  });

  it("with a foreign-session fault send each event for another session first", async () => {
    const client = await server.connect();
    const seen = record(client);
    server.control.setScript("error");
    server.control.setFaults([{ kind: "foreignSession", imageId: "img_other" }]);
    const [image] = server.control.seed({ images: [{ name: "a" }] });
    await sendAndWait(client, seen, image!.imageId, "error_occurred");
    expect(seen.map((event) => event.context!.imageId)).toEqual(
      Array.from({ length: 4 }, () => ["img_other", image!.imageId]).flat(),
    );
  });
});

describe("connections", () => {
  it("that close as soon as they open, as the start-up probes do, leave the stand-in serving", async () => {
    const probe = new WebSocket(server.fake.url);
    probe.addEventListener("open", () => probe.close());
    await eventually("the probe to come and go", () => {
      const { accepted, open } = server.control.connections();
      return accepted === 1 && open === 0;
    });
    const client = await server.connect();
    await expect(client.request("image_list_request")).resolves.toMatchObject({ type: "image_list_response" });
  });
});

describe("the stand-in as the desktop tests start it", () => {
  it("records its start, serves the protocol from a copy elsewhere and takes control over HTTP", async () => {
    const folder = await mkdtemp(join(tmpdir(), "fake-agent-"));
    let child: ChildProcess | undefined;
    try {
      for (const file of ["index.cjs", "fake-server.cjs"]) await copyFile(join(fakeFolder, file), join(folder, file));
      await writeFile(join(folder, "fake-control.json"), JSON.stringify({ port: 0 }));
      child = spawn(process.execPath, [join(folder, "index.cjs")], {
        cwd: folder,
        env: {
          ...process.env,
          TOLVANE_FAKE_NODE_MODULES: join(here, "..", "..", "node_modules"),
          VEYRA_AUTH_TOKEN: "tok",
          VEYRA_DATA_DIR: "/data",
          VEYRA_SKILLS_DIR: "/skills",
        },
        stdio: ["ignore", "pipe", "pipe"],
      });
      let output = "";
      child.stdout!.on("data", (chunk) => (output += chunk));
      child.stderr!.on("data", (chunk) => (output += chunk));
      const port = await eventually(
        "the readiness line",
        () => /^\[veyra\] Service started successfully on ws:\/\/127\.0\.0\.1:(\d+)$/m.exec(output)?.[1],
        5000,
      );

      const saved = JSON.parse(await readFile(join(folder, "fake-record.json"), "utf8"));
      expect(saved.env).toMatchObject({ VEYRA_AUTH_TOKEN: "tok", VEYRA_DATA_DIR: "/data", VEYRA_SKILLS_DIR: "/skills" });
      const control = async (operation: string, body?: unknown) => {
        const answer = await fetch(`http://127.0.0.1:${saved.controlPort}/${operation}`, {
          method: "POST",
          body: body === undefined ? undefined : JSON.stringify(body),
        });
        return { status: answer.status, body: await answer.json() };
      };
      const seeded = await control("seed", { containerId: "u1", images: [{ name: "role_1" }] });
      expect(seeded.status).toBe(200);

      const client = await createVeyra({ serverUrl: `ws://127.0.0.1:${port}` });
      try {
        const list = await client.request("image_list_request", { containerId: "u1" });
        expect(list.data.records).toEqual([expect.objectContaining({ imageId: seeded.body[0].imageId })]);
        expect((await control("connections")).body.open).toBe(1);
      } finally {
        client.dispose();
      }
      expect(await control("nothing")).toEqual({ status: 404, body: { error: "unknown operation: nothing" } });
      expect(await control("setScript", { kind: "sideways" })).toEqual({ status: 500, body: { error: "unknown turn kind: sideways" } });
    } finally {
      child?.kill("SIGKILL");
      await rm(folder, { recursive: true, force: true });
    }
  });
});
