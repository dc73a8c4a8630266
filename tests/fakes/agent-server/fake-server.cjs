// A stand-in agent server that speaks the page's agent WebSocket protocol, for the page's unit tests
// (in process), the browser tests and the desktop tests (through index.cjs beside it).
//
//   const { startFakeAgentServer } = require("./fake-server.cjs");
//   const fake = await startFakeAgentServer({ port: 0 });   // fake.url, fake.port, fake.control, fake.close()
//
// It keeps saved sessions ("images") per container with their records, configuration and stored
// history, answers every request with "<name>_response" echoing `requestId`, plays a turn of events
// on "message_send_request", and records every frame in both directions. Through `control` a test
// shapes the turns (setDefaults, setScript; `holdAfter` keeps a turn running), injects faults (setFaults: delayed, dropped, reordered
// replies, unknown request ids, malformed frames; foreign-session events; dropConnections with a
// down time; hangHandshake), seeds and dumps the store, pushes frames (emit), and reads the frame
// log (with the messages and interrupts received) and the connection attempts. `startControlServer` serves the same operations as JSON over
// HTTP (POST /<operation> with the argument as the body) for tests in other processes.
//
// Only node and the `ws` package are needed; `ws` is looked up beside this file, in the folder
// named by TOLVANE_FAKE_NODE_MODULES (a node_modules folder) and in the repository's web/ folder.
"use strict";
const http = require("node:http");
const path = require("node:path");

function loadWs() {
  const lookups = [
    () => require.resolve("ws", { paths: [__dirname] }),
    () => {
      const folder = process.env.TOLVANE_FAKE_NODE_MODULES;
      return folder ? require.resolve(path.join(folder, "ws")) : null;
    },
    () => require.resolve("ws", { paths: [path.resolve(__dirname, "..", "..", "..", "web")] }),
  ];
  for (const lookup of lookups) {
    try {
      const found = lookup();
      if (found) return require(found);
    } catch {
      // Try the next place.
    }
  }
  throw new Error("fake agent server: the ws package was not found; set TOLVANE_FAKE_NODE_MODULES to a node_modules folder that has it");
}

const { WebSocketServer, WebSocket } = loadWs();

const DEFAULT_TOOL = {
  name: "mcp__xiaohongshu__search_feeds",
  input: { keyword: "通勤穿搭" },
  output: { feeds: 3 },
  isError: false,
  // Whether "tool_executing" comes before "tool_use_start".
  executing: true,
  followText: "找到了 3 篇相关笔记。",
};

const DEFAULTS = {
  text: "好的，我来帮你整理思路。",
  pieces: 3,
  paceMs: 0,
  tool: null,
  // "wrapped": every frame to the page is a delivery frame {__msgId, __payload}; "bare": the envelope.
  delivery: "wrapped",
  // Whether run and send replies name the image in `__subscriptions`.
  subscribe: true,
  errorText: "模型服务暂时不可用",
  errorCode: "MODEL_ERROR",
  systemError: { message: "Agent runtime failure", severity: "error", details: { reason: "fake" } },
  // An event type: the turn stops after its first event of that type and stays running (as a
  // model that keeps answering or planning a tool) until it is interrupted or replaced.
  holdAfter: null,
};

const TURN_KINDS = new Set(["default", "error", "system_error", "silent"]);
const REPLY_FAULTS = new Set(["delay", "drop", "reorder", "unknownRequestId", "malformed"]);
const EVENT_FAULTS = new Set(["foreignSession"]);

function clone(value) {
  return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
}

function replyType(type) {
  return type.endsWith("_request") ? type.slice(0, -"_request".length) + "_response" : type + "_response";
}

// Splits a text into `count` pieces of nearly equal length (by characters, not UTF-16 units).
function splitText(text, count) {
  const characters = Array.from(text);
  const pieces = Math.max(1, Math.min(count, characters.length || 1));
  const size = Math.ceil(characters.length / pieces) || 1;
  const out = [];
  for (let at = 0; at < characters.length; at += size) out.push(characters.slice(at, at + size).join(""));
  return out.length > 0 ? out : [""];
}

// A patch value of null removes the key.
function applyPatch(target, patch) {
  for (const [key, value] of Object.entries(patch ?? {})) {
    if (value === null) delete target[key];
    else target[key] = clone(value);
  }
  return target;
}

// The request types the page sends; each runs with the server as `this` and answers the reply's data
// (plus `after`, run once the reply has gone out).
const OPERATIONS = {
  image_list_request(data) {
    const images = this.containers.get(data.containerId ?? "default");
    const records = images ? [...images.values()].reverse().map((entry) => clone(entry.record)) : [];
    return { records };
  },
  image_create_request(data) {
    const entry = this.addImage(data.containerId ?? "default", data.config ?? {});
    return { record: clone(entry.record) };
  },
  image_fork_request(data) {
    const source = this.find(data.sourceImageId);
    const config = { ...clone(source.config), ...clone(data.config ?? {}) };
    const entry = this.addImage(data.containerId ?? "default", config, { history: source.history });
    return { record: clone(entry.record), copiedMessageCount: entry.history.length };
  },
  image_run_request(data) {
    const entry = this.find(data.imageId);
    const reused = this.startAgent(entry);
    return { agentId: entry.record.agentId, reused, ...this.subscriptionsFor(data.imageId) };
  },
  image_stop_request(data) {
    const entry = this.find(data.imageId);
    this.cancelTurn(entry);
    entry.record.online = false;
    delete entry.record.agentId;
    return {};
  },
  image_update_request(data) {
    const entry = this.find(data.imageId);
    const { imageId: _kept, ...updates } = data.updates ?? {};
    Object.assign(entry.record, clone(updates), { updatedAt: Date.now() });
    for (const key of ["name", "description"]) if (key in updates) entry.config[key] = updates[key];
    return { record: clone(entry.record) };
  },
  image_delete_request(data) {
    const entry = this.find(data.imageId);
    this.cancelTurn(entry);
    this.containers.get(entry.containerId).delete(data.imageId);
    return {};
  },
  image_messages_request(data) {
    return { messages: clone(this.find(data.imageId).history) };
  },
  message_send_request(data, connection) {
    const entry = this.find(data.imageId);
    this.startAgent(entry);
    entry.history.push({ subtype: "user", id: `msg_${++this.seq}`, timestamp: Date.now(), content: clone(data.content) });
    entry.record.updatedAt = Date.now();
    return {
      agentId: entry.record.agentId,
      imageId: data.imageId,
      ...this.subscriptionsFor(data.imageId),
      after: () => this.playTurn(entry, connection, data.requestId),
    };
  },
  agent_interrupt_request(data, connection) {
    const entry = this.find(data.imageId);
    const wasRunning = this.cancelTurn(entry);
    return { after: () => wasRunning && this.emitEvent(entry, connection, "conversation_end", {}) };
  },
};

class FakeAgentServer {
  constructor({ host, port }) {
    this.host = host;
    this.requestedPort = port;
    this.port = 0;
    this.seq = 0;
    this.msgSeq = 0;
    this.connectionSeq = 0;
    this.connections = new Map();
    this.rawSockets = new Set();
    this.hungSockets = new Set();
    this.server = http.createServer((request, response) => this.answerHttp(request, response));
    this.server.on("connection", (socket) => {
      this.rawSockets.add(socket);
      socket.on("close", () => this.rawSockets.delete(socket));
    });
    this.server.on("upgrade", (request, socket, head) => this.upgrade(request, socket, head));
    this.wss = new WebSocketServer({ noServer: true });
    this.timers = new Set();
    this.resetState();
    this.control = this.buildControl();
  }

  // --- lifecycle ---------------------------------------------------------------------------

  listen() {
    return new Promise((resolve, reject) => {
      const onError = (error) => reject(error);
      this.server.once("error", onError);
      this.server.listen(this.port || this.requestedPort, this.host, () => {
        this.server.off("error", onError);
        this.port = this.server.address().port;
        this.listening = true;
        resolve();
      });
    });
  }

  stopListening() {
    if (!this.listening) return Promise.resolve();
    this.listening = false;
    for (const connection of this.connections.values()) connection.socket.terminate();
    for (const socket of this.rawSockets) socket.destroy();
    return new Promise((resolve) => this.server.close(() => resolve()));
  }

  async close() {
    clearTimeout(this.relistenTimer);
    this.cancelTimers();
    for (const socket of this.hungSockets) socket.destroy();
    this.hungSockets.clear();
    await this.stopListening();
    this.wss.close();
  }

  later(ms, action) {
    const timer = setTimeout(() => {
      this.timers.delete(timer);
      action();
    }, ms);
    this.timers.add(timer);
    return timer;
  }

  cancelLater(timer) {
    clearTimeout(timer);
    this.timers.delete(timer);
  }

  cancelTimers() {
    for (const timer of this.timers) clearTimeout(timer);
    this.timers.clear();
  }

  resetState() {
    this.cancelTimers();
    this.containers = new Map();
    this.frameLog = [];
    this.attempts = [];
    this.defaults = clone(DEFAULTS);
    this.scripts = [];
    this.faults = [];
    this.patches = [];
    this.held = [];
    this.heldTimer = null;
    this.downUntil = 0;
    this.hanging = false;
  }

  // --- transport ---------------------------------------------------------------------------

  answerHttp(request, response) {
    response.setHeader("Access-Control-Allow-Origin", "*");
    if (request.method === "OPTIONS") {
      response.writeHead(204, {
        "Access-Control-Allow-Methods": "GET, POST, OPTIONS",
        "Access-Control-Allow-Headers": "Content-Type, Authorization",
      });
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": "text/plain; charset=utf-8" });
    response.end("fake agent server\n");
  }

  upgrade(request, socket, head) {
    const at = Date.now();
    if (at < this.downUntil) {
      this.attempts.push({ at, outcome: "refused" });
      socket.destroy();
      return;
    }
    if (this.hanging) {
      this.attempts.push({ at, outcome: "hung" });
      this.hungSockets.add(socket);
      socket.on("error", () => {});
      socket.on("close", () => this.hungSockets.delete(socket));
      return;
    }
    this.wss.handleUpgrade(request, socket, head, (ws) => {
      const id = `c${++this.connectionSeq}`;
      this.attempts.push({ at, outcome: "accepted", connection: id });
      const connection = { id, socket: ws, subscriptions: new Set() };
      this.connections.set(id, connection);
      ws.on("message", (raw, isBinary) => this.receive(connection, isBinary ? raw : raw.toString()));
      ws.on("close", () => this.connections.delete(id));
      ws.on("error", () => {});
    });
  }

  record(connection, direction, text) {
    let frame = null;
    if (typeof text === "string") {
      try {
        frame = JSON.parse(text);
      } catch {
        frame = null;
      }
    }
    this.frameLog.push({ at: Date.now(), connection: connection.id, direction, text: String(text), frame });
    return frame;
  }

  sendText(connection, text) {
    if (connection.socket.readyState !== WebSocket.OPEN) return false;
    this.record(connection, "out", text);
    connection.socket.send(text);
    return true;
  }

  sendEnvelope(connection, envelope, delivery = this.defaults.delivery) {
    const text = JSON.stringify(envelope);
    if (delivery === "wrapped") {
      return this.sendText(connection, JSON.stringify({ __msgId: `m${++this.msgSeq}`, __payload: text }));
    }
    return this.sendText(connection, text);
  }

  receive(connection, text) {
    const frame = this.record(connection, "in", text);
    if (typeof frame !== "object" || frame === null) return;
    if ("__ack" in frame) return;
    if (frame.type === "subscribe") {
      if (typeof frame.sessionId === "string") connection.subscriptions.add(frame.sessionId);
      return;
    }
    const requestId = frame.data && frame.data.requestId;
    if (typeof frame.type === "string" && typeof requestId === "string" && frame.category === "request") {
      this.handleRequest(connection, frame);
    }
  }

  // --- requests ----------------------------------------------------------------------------

  handleRequest(connection, frame) {
    const data = frame.data ?? {};
    let outcome;
    try {
      const operation = OPERATIONS[frame.type];
      outcome = operation ? operation.call(this, data, connection) : { error: `Unknown request type: ${frame.type}` };
    } catch (error) {
      outcome = { error: error.message };
    }
    const { after, ...result } = outcome;
    const reply = {
      type: replyType(frame.type),
      timestamp: Date.now(),
      data: { requestId: data.requestId, ...result },
      source: "server",
      category: "response",
      intent: "result",
    };
    this.applyPatches(frame.type, reply.data);
    this.sendReply(connection, frame.type, reply);
    if (after) after();
  }

  applyPatches(type, data) {
    for (const patch of this.patches) {
      if (patch.type !== type || patch.remaining === 0) continue;
      applyPatch(data, patch.data);
      if (patch.remaining > 0) patch.remaining -= 1;
    }
  }

  takeFaults(kinds, matches) {
    const taken = [];
    for (const fault of this.faults) {
      if (!kinds.has(fault.kind) || fault.remaining === 0 || !matches(fault)) continue;
      taken.push(fault);
      if (fault.remaining > 0) fault.remaining -= 1;
    }
    return taken;
  }

  sendReply(connection, requestType, reply) {
    const faults = this.takeFaults(REPLY_FAULTS, (fault) => !fault.types || fault.types.includes(requestType));
    const has = (kind) => faults.find((fault) => fault.kind === kind);
    if (has("malformed")) this.sendText(connection, '{"type": "broken", "data": ');
    if (has("drop")) return;
    if (has("unknownRequestId")) reply.data.requestId = `req_unknown_${++this.seq}`;
    const delay = has("delay");
    const reorder = has("reorder");
    const deliver = () => {
      if (reorder) this.hold(connection, reply, reorder.windowMs ?? 200);
      else this.sendEnvelope(connection, reply);
    };
    if (delay) this.later(delay.ms ?? 100, deliver);
    else deliver();
  }

  // Held replies go out newest first, as soon as two are held or when the window has passed.
  hold(connection, reply, windowMs) {
    this.held.push({ connection, reply });
    const flush = () => {
      if (this.heldTimer) this.cancelLater(this.heldTimer);
      this.heldTimer = null;
      const batch = this.held.reverse();
      this.held = [];
      for (const { connection: target, reply: held } of batch) this.sendEnvelope(target, held);
    };
    if (this.held.length >= 2) flush();
    else if (!this.heldTimer) this.heldTimer = this.later(windowMs, flush);
  }

  // --- the image store ---------------------------------------------------------------------

  container(containerId) {
    let images = this.containers.get(containerId);
    if (!images) {
      images = new Map();
      this.containers.set(containerId, images);
    }
    return images;
  }

  find(imageId) {
    for (const images of this.containers.values()) {
      const entry = images.get(imageId);
      if (entry) return entry;
    }
    throw new Error(`Image not found: ${imageId}`);
  }

  addImage(containerId, config, fields = {}) {
    const now = Date.now();
    const imageId = fields.imageId ?? `img_${now}_${++this.seq}`;
    const record = {
      imageId,
      containerId,
      name: config.name ?? "",
      description: config.description ?? "",
      online: false,
      createdAt: now,
      updatedAt: now,
      ...clone(fields.record ?? {}),
    };
    if (fields.online) {
      record.online = true;
      record.agentId = fields.agentId ?? `agent_${++this.seq}`;
    }
    const entry = { containerId, record, config: clone(config), history: clone(fields.history ?? []), turn: null };
    this.container(containerId).set(imageId, entry);
    return entry;
  }

  startAgent(entry) {
    const reused = entry.record.online === true;
    if (!reused) {
      entry.record.online = true;
      entry.record.agentId = `agent_${++this.seq}`;
    }
    return reused;
  }

  subscriptionsFor(imageId) {
    return this.defaults.subscribe ? { __subscriptions: [imageId] } : {};
  }

  // --- turns -------------------------------------------------------------------------------

  takeScript(imageId) {
    for (let index = this.scripts.length - 1; index >= 0; index -= 1) {
      const script = this.scripts[index];
      if (script.imageId && script.imageId !== imageId) continue;
      if (script.remaining > 0) script.remaining -= 1;
      if (script.remaining === 0) this.scripts.splice(index, 1);
      return script;
    }
    return { kind: "default" };
  }

  turnSettings(script) {
    const settings = { ...this.defaults, ...script.overrides };
    const tool = settings.tool;
    settings.tool = tool ? { ...DEFAULT_TOOL, ...(tool === true ? {} : tool) } : null;
    if (settings.tool && settings.tool.isError && !("output" in (tool === true ? {} : tool))) {
      settings.tool.output = { type: "error-text", value: "工具调用失败" };
    }
    return settings;
  }

  // The steps of one turn: each an event, and the stored message it adds to the history.
  turnSteps(kind, settings, requestId) {
    const steps = [];
    const event = (type, data = {}, stored = null) => steps.push({ type, data, stored });
    const message = (text, responding) => {
      const id = `msg_${++this.seq}`;
      steps.push({ type: "message_start", data: { messageId: id } });
      if (responding) event("conversation_responding");
      for (const piece of splitText(text, settings.pieces)) event("text_delta", { text: piece });
      steps.push({ type: "assistant_message", assistant: { id, content: text } });
      return id;
    };
    if (kind === "silent") return steps;
    if (kind === "system_error") {
      event("system_error", { ...settings.systemError, requestId });
      return steps;
    }
    event("conversation_start");
    event("conversation_thinking");
    if (kind === "error") {
      steps.push({ type: "error_message", error: { content: settings.errorText, errorCode: settings.errorCode } });
      event("error_occurred", { message: settings.errorText, code: settings.errorCode });
      return steps;
    }
    const first = message(settings.text, true);
    const tool = settings.tool;
    if (tool) {
      const toolCallId = `call_${++this.seq}`;
      if (tool.executing) event("tool_executing");
      event("tool_use_start", { toolCallId, toolName: tool.name });
      steps.push({ type: "tool_call_message", call: { parentId: first, toolCall: { id: toolCallId, name: tool.name, input: clone(tool.input) } } });
      steps.push({ type: "tool_result_message", result: { toolCallId, toolName: tool.name, isError: Boolean(tool.isError), output: clone(tool.output) } });
      message(tool.followText, false);
    }
    event("conversation_end");
    return steps;
  }

  // Stored messages are stamped when their event goes out, so the history holds what was streamed.
  materialise(step) {
    const timestamp = Date.now();
    if (step.assistant) {
      const stored = { subtype: "assistant", id: step.assistant.id, timestamp, content: step.assistant.content };
      return { data: { id: stored.id, content: stored.content, timestamp }, stored };
    }
    if (step.error) {
      const stored = { subtype: "error", id: `msg_${++this.seq}`, timestamp, ...step.error };
      const { subtype: _error, ...data } = stored;
      return { data, stored };
    }
    if (step.call) {
      const stored = { subtype: "tool-call", id: `msg_${++this.seq}`, timestamp, ...step.call };
      return { data: clone(stored), stored };
    }
    if (step.result) {
      const { toolCallId, toolName, isError, output } = step.result;
      const stored = { subtype: "tool-result", id: `msg_${++this.seq}`, timestamp, toolCallId, toolResult: { output } };
      return { data: { id: stored.id, timestamp, toolCallId, toolName, isError, result: clone(output), toolResult: { output: clone(output) } }, stored };
    }
    return { data: step.data, stored: null };
  }

  playTurn(entry, connection, requestId) {
    this.cancelTurn(entry);
    const script = this.takeScript(entry.record.imageId);
    const settings = this.turnSettings(script);
    const steps = this.turnSteps(script.kind, settings, requestId);
    if (steps.length === 0) return;
    const turn = { timer: null };
    entry.turn = turn;
    let index = 0;
    const next = () => {
      if (entry.turn !== turn) return;
      const step = steps[index++];
      const { data, stored } = this.materialise(step);
      if (stored) entry.history.push(stored);
      this.emitEvent(entry, connection, step.type, data);
      if (settings.holdAfter && step.type === settings.holdAfter) turn.timer = null;
      else if (index < steps.length) turn.timer = this.later(settings.paceMs, next);
      else entry.turn = null;
    };
    turn.timer = this.later(settings.paceMs, next);
  }

  cancelTurn(entry) {
    if (!entry.turn) return false;
    if (entry.turn.timer) this.cancelLater(entry.turn.timer);
    entry.turn = null;
    return true;
  }

  // An event of an image goes to the connection that asked for the turn and to every connection
  // subscribed to the image, as they are at the moment it goes out.
  emitEvent(entry, origin, type, data) {
    const imageId = entry.record.imageId;
    const targets = new Set();
    if (this.connections.get(origin.id) === origin) targets.add(origin);
    for (const connection of this.connections.values()) if (connection.subscriptions.has(imageId)) targets.add(connection);
    const envelope = (forImage) => ({
      type,
      timestamp: Date.now(),
      data: clone(data),
      source: "agent",
      category: "response",
      intent: "result",
      context: { imageId: forImage },
    });
    const foreign = this.takeFaults(EVENT_FAULTS, () => true);
    for (const target of targets) {
      for (const fault of foreign) this.sendEnvelope(target, envelope(fault.imageId ?? "img_foreign"));
      this.sendEnvelope(target, envelope(imageId));
    }
  }

  // --- control -----------------------------------------------------------------------------

  buildControl() {
    const fake = this;
    return {
      reset() {
        fake.resetState();
        for (const connection of fake.connections.values()) connection.subscriptions.clear();
        return null;
      },
      setDefaults(changes = {}) {
        Object.assign(fake.defaults, clone(changes));
        return clone(fake.defaults);
      },
      // A kind ("default", "error", "system_error", "silent") or {kind, imageId?, times?, ...turn
      // settings}; the newest matching script shapes the next turn; null removes them all.
      setScript(script) {
        if (script === null || script === undefined) {
          fake.scripts = [];
          return null;
        }
        const { kind = "default", imageId, times, ...overrides } = typeof script === "string" ? { kind: script } : script;
        if (!TURN_KINDS.has(kind)) throw new Error(`unknown turn kind: ${kind}`);
        fake.scripts.push({ kind, imageId, remaining: times ?? -1, overrides: clone(overrides) });
        return null;
      },
      // A list of {kind, types?, times?, ms?, windowMs?, imageId?}; replaces the faults in force.
      setFaults(faults = []) {
        const list = Array.isArray(faults) ? faults : [faults];
        for (const fault of list) {
          if (!REPLY_FAULTS.has(fault.kind) && !EVENT_FAULTS.has(fault.kind)) throw new Error(`unknown fault: ${fault.kind}`);
        }
        fake.faults = list.map((fault) => ({ ...clone(fault), remaining: fault.times ?? -1 }));
        return null;
      },
      // Merges `data` into the next `times` replies to `type` (all of them without `times`).
      patchReply({ type, data, times }) {
        fake.patches.push({ type, data: clone(data), remaining: times ?? -1 });
        return null;
      },
      frames(filter = {}) {
        return fake.frameLog
          .filter((frame) => (!filter.connection || frame.connection === filter.connection) && (!filter.direction || frame.direction === filter.direction))
          .map(clone);
      },
      clearFrames() {
        fake.frameLog = [];
        return null;
      },
      // The messages the page sent, oldest first ({imageId, content} as each request carried
      // them), of one image or of all.
      received(filter = {}) {
        return fake.frameLog
          .filter((entry) => entry.direction === "in" && entry.frame?.type === "message_send_request")
          .map((entry) => ({ imageId: entry.frame.data?.imageId, content: clone(entry.frame.data?.content) }))
          .filter((message) => !filter.imageId || message.imageId === filter.imageId);
      },
      // The interrupt requests the page sent, oldest first ({imageId}).
      interrupts(filter = {}) {
        return fake.frameLog
          .filter((entry) => entry.direction === "in" && entry.frame?.type === "agent_interrupt_request")
          .map((entry) => ({ imageId: entry.frame.data?.imageId }))
          .filter((request) => !filter.imageId || request.imageId === filter.imageId);
      },
      images() {
        const dump = {};
        for (const [containerId, images] of fake.containers) {
          dump[containerId] = [...images.values()].map((entry) => clone({ record: entry.record, config: entry.config, history: entry.history }));
        }
        return dump;
      },
      // {containerId?, images: [{imageId?, name?, description?, config?, online?, agentId?, history?, record?}]}
      seed({ containerId = "default", images = [] } = {}) {
        return images.map((image) => {
          const config = { ...clone(image.config ?? {}) };
          if (image.name !== undefined) config.name = image.name;
          if (image.description !== undefined) config.description = image.description;
          return clone(fake.addImage(containerId, config, image).record);
        });
      },
      // {envelope} (completed with timestamp, source, category and intent, sent as the delivery
      // setting says or as `delivery` says) or {raw} (sent as it is); to every connection or to
      // `connection`. Answers the number of connections it went to.
      emit({ envelope, raw, connection, delivery } = {}) {
        const targets = connection ? [fake.connections.get(connection)].filter(Boolean) : [...fake.connections.values()];
        let sent = 0;
        for (const target of targets) {
          const ok =
            raw !== undefined
              ? fake.sendText(target, typeof raw === "string" ? raw : JSON.stringify(raw))
              : fake.sendEnvelope(
                  target,
                  { timestamp: Date.now(), source: "agent", category: "response", intent: "result", data: {}, ...clone(envelope) },
                  delivery,
                );
          if (ok) sent += 1;
        }
        return sent;
      },
      // Cuts every connection; for `downMs` new ones are turned away ("reset": the handshake is
      // answered by closing the socket, and counted as a refused attempt; "closed": the port stops
      // listening).
      async dropConnections({ downMs = 0, mode = "reset" } = {}) {
        if (mode === "closed") {
          await fake.stopListening();
          // Not one of the timers a reset cancels: the port always comes back.
          if (downMs > 0) fake.relistenTimer = setTimeout(() => void fake.listen(), downMs);
          else await fake.listen();
          return null;
        }
        fake.downUntil = Date.now() + downMs;
        const closing = [...fake.connections.values()].map(
          (connection) => new Promise((resolve) => {
            connection.socket.once("close", resolve);
            connection.socket.terminate();
          }),
        );
        await Promise.all(closing);
        return null;
      },
      // While on, connections are accepted but their WebSocket handshake is never answered.
      hangHandshake(on = true) {
        fake.hanging = typeof on === "object" && on !== null ? on.on !== false : on !== false;
        return fake.hanging;
      },
      connections() {
        const count = (outcome) => fake.attempts.filter((attempt) => attempt.outcome === outcome).length;
        return {
          open: fake.connections.size,
          ids: [...fake.connections.keys()],
          accepted: count("accepted"),
          refused: count("refused"),
          hung: count("hung"),
          attempts: clone(fake.attempts),
          subscriptions: Object.fromEntries([...fake.connections.values()].map((c) => [c.id, [...c.subscriptions]])),
        };
      },
      async stopListening() {
        await fake.stopListening();
        return null;
      },
      async startListening() {
        clearTimeout(fake.relistenTimer);
        if (!fake.listening) await fake.listen();
        return null;
      },
    };
  }
}

async function startFakeAgentServer({ host = "127.0.0.1", port = 7726 } = {}) {
  const fake = new FakeAgentServer({ host, port });
  await fake.listen();
  return {
    get url() {
      return `ws://${host.includes(":") ? `[${host}]` : host}:${fake.port}`;
    },
    get port() {
      return fake.port;
    },
    control: fake.control,
    close: () => fake.close(),
  };
}

function readBody(request) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    request.on("data", (chunk) => chunks.push(chunk));
    request.on("end", () => resolve(Buffer.concat(chunks).toString("utf8")));
    request.on("error", reject);
  });
}

// The control operations as JSON over HTTP: POST /<operation> with the operation's argument as
// the body (empty for none); the answer is the operation's result, or {error} with 404 or 500.
function startControlServer(control, { host = "127.0.0.1", port = 0 } = {}) {
  const server = http.createServer(async (request, response) => {
    const headers = {
      "Access-Control-Allow-Origin": "*",
      "Access-Control-Allow-Methods": "GET, POST, OPTIONS",
      "Access-Control-Allow-Headers": "Content-Type, Authorization",
    };
    if (request.method === "OPTIONS") {
      response.writeHead(204, headers);
      response.end();
      return;
    }
    const send = (status, value) => {
      response.writeHead(status, { ...headers, "Content-Type": "application/json; charset=utf-8" });
      response.end(JSON.stringify(value ?? null));
    };
    const operation = decodeURIComponent(new URL(request.url, "http://fake").pathname.slice(1));
    if (!Object.hasOwn(control, operation)) {
      send(404, { error: `unknown operation: ${operation}` });
      return;
    }
    try {
      const body = await readBody(request);
      const argument = body.trim() === "" ? undefined : JSON.parse(body);
      send(200, await control[operation](argument));
    } catch (error) {
      send(500, { error: error.message });
    }
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      server.off("error", reject);
      resolve({
        port: server.address().port,
        close: () => new Promise((done) => {
          server.closeAllConnections();
          server.close(() => done());
        }),
      });
    });
  });
}

module.exports = { startFakeAgentServer, startControlServer };
