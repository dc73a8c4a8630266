// A stand-in for the image-generation proxy's chat API, on 127.0.0.2 by default: loopback, yet
// not a host the page treats as local, so the desktop page reaches it through the shell's HTTP
// service as it reaches the real proxy.
//
//   node tests/fakes/image-proxy.mjs [--port 18075] [--host 127.0.0.2]     (or FAKE_IMAGE_PROXY_PORT)
//   import { startImageProxy } from "../fakes/image-proxy.mjs"
//
// Services: /gemini-image and /gpt-image, each with POST chat/create (answers {success, data:
// {sessionId}}) and POST chat/message ({sessionId, prompt, inputImages?}; answers {success, data:
// {images: [one PNG of this stand-in], text}}; an unknown session is a 404). Every answer carries
// CORS headers and preflights are answered. Pictures: GET /__fake/pictures/<name>.png or .jpg, a
// real PNG or JPEG coloured by <name>.
//
// The control API under /__fake/: reset; script the next answers of a path (POST /__fake/script
// with one entry or a list: {path, method?, times? (1), status?, body? (JSON, or a text sent as
// it is), shape? (one of SHAPES below), delayMs?, hang? (never answered)}); delay every answer
// (POST /__fake/delay {ms}); read the body log (GET /__fake/log: every request with its parsed
// body, its status once answered, and `cancelled` when the client went away before the answer)
// and the sessions (GET /__fake/sessions).
import { createServer } from "node:http";

import { makeFlatJpeg } from "./support/jpeg.mjs";
import { addCorsHeaders, answerPreflight, closeServer, listen, parseJsonOrText, readBody, sendBody, sendBytes } from "./support/http.mjs";
import { makePng } from "./support/png.cjs";
import { closeOnSignals, isProgram, portArgument } from "./support/program.mjs";
import { queueScripted, takeScripted } from "./support/scripted.mjs";

const SERVICES = { "gemini-image": "gemini", "gpt-image": "gpt-image" };
const PICTURES = "/__fake/pictures/";

// Answer shapes the page has to read, by name; `picture(ext)` gives an address of this stand-in.
const SHAPES = {
  dataImages: ({ picture }) => ({ status: 200, body: { success: true, data: { images: [picture("png")], text: "已生成" } } }),
  outputImages: ({ picture }) => ({ status: 200, body: { success: true, data: { outputImages: [{ url: picture("jpg") }], text: "已生成" } } }),
  topImages: ({ picture }) => ({ status: 200, body: { success: true, images: [picture("png")], text: "已生成" } }),
  textOnly: () => ({ status: 200, body: { success: true, data: { text: "这张图无法按要求修改，请换个描述" } } }),
  nothing: () => ({ status: 200, body: { success: true, data: {} } }),
  unsuccessful: () => ({ status: 200, body: { success: false, error: "上游生成失败" } }),
  noId: () => ({ status: 200, body: { success: true, data: {} } }),
  topSessionId: ({ sessionId }) => ({ status: 200, body: { success: true, sessionId } }),
  empty: () => ({ status: 200, body: "" }),
  notJson: () => ({ status: 200, body: "<html>proxy page</html>" }),
  badGateway: () => ({ status: 502, body: "Bad Gateway" }),
  gatewayTimeout: () => ({ status: 504, body: { error: "504 Gateway Timeout" } }),
};

function colourOf(name) {
  let hash = 0;
  for (const character of name) hash = (hash * 31 + character.charCodeAt(0)) >>> 0;
  return [(hash >>> 16) & 0xff, (hash >>> 8) & 0xff, hash & 0xff];
}

class ProxyState {
  constructor() {
    this.reset();
  }

  reset() {
    this.sessions = new Map();
    this.scripts = [];
    this.log = [];
    this.preflights = 0;
    this.delayMs = 0;
    this.nextSession = 1;
  }

  snapshotSessions() {
    return [...this.sessions.entries()].map(([sessionId, session]) => ({ sessionId, ...session }));
  }
}

function defaultAnswer(state, service, action, body, picture) {
  if (action === "create") {
    const sessionId = `sess_${state.nextSession++}`;
    state.sessions.set(sessionId, { service, options: body, turns: [] });
    return { status: 200, body: { success: true, data: { sessionId } } };
  }
  const session = state.sessions.get(body?.sessionId);
  if (!session || session.service !== service) return { status: 404, body: { success: false, error: "会话不存在或已过期" } };
  session.turns.push({ prompt: body.prompt, inputImages: body.inputImages ?? [] });
  return { status: 200, body: { success: true, data: { images: [picture("png")], text: `第 ${session.turns.length} 轮已生成` } } };
}

export async function startImageProxy(options = {}) {
  const state = new ProxyState();
  const host = options.host ?? "127.0.0.2";
  let origin = "";
  let pictureSeq = 0;
  const picture = (ext) => `${origin}${PICTURES}p${++pictureSeq}.${ext}`;

  function control(method, path, body) {
    if (method === "POST" && path === "/__fake/reset") {
      state.reset();
      return {};
    }
    if (method === "POST" && path === "/__fake/script") {
      const entries = Array.isArray(body) ? body : [body];
      const unknown = entries.find((entry) => entry?.shape !== undefined && !(entry.shape in SHAPES));
      if (unknown) return { status: 400, body: { error: `unknown shape ${unknown.shape}` } };
      if (!queueScripted(state.scripts, body, { times: 1 })) return { status: 400, body: { error: "a script needs a path" } };
      return { scripts: state.scripts.length };
    }
    if (method === "POST" && path === "/__fake/delay") {
      state.delayMs = Number(body?.ms ?? 0);
      return {};
    }
    if (method === "GET" && path === "/__fake/log") return { requests: state.log, preflights: state.preflights };
    if (method === "GET" && path === "/__fake/sessions") return { sessions: state.snapshotSessions() };
    return { status: 404, body: { error: `no control ${method} ${path}` } };
  }

  async function handle(request, response) {
    addCorsHeaders(request, response, { methods: "POST, GET, OPTIONS" });
    const url = new URL(request.url, "http://fake");
    const path = url.pathname;
    if (request.method === "OPTIONS") state.preflights += 1;
    if (answerPreflight(request, response)) return;
    if (request.method === "GET" && path.startsWith(PICTURES)) {
      const name = decodeURIComponent(path.slice(PICTURES.length));
      if (name.endsWith(".jpg")) return sendBytes(response, 200, "image/jpeg", makeFlatJpeg(48, 32, colourOf(name)));
      return sendBytes(response, 200, "image/png", makePng(name, 48, 32));
    }
    const body = parseJsonOrText((await readBody(request)).toString("utf8"));
    if (path.startsWith("/__fake/")) {
      const answer = control(request.method, path, body);
      return sendBody(response, answer.status ?? 200, answer.body ?? answer);
    }

    const entry = { method: request.method, path, body, time: Date.now(), status: null, cancelled: false };
    state.log.push(entry);
    response.on("close", () => {
      if (!response.writableFinished) entry.cancelled = true;
    });

    const [, serviceName, chat, action] = path.split("/");
    const service = SERVICES[serviceName];
    if (request.method !== "POST" || !service || chat !== "chat" || (action !== "create" && action !== "message")) {
      entry.status = 404;
      return sendBody(response, 404, { success: false, error: `no route ${request.method} ${path}` });
    }

    const script = takeScripted(state.scripts, request.method, path);
    if (script?.hang) return;
    const delayMs = script?.delayMs ?? state.delayMs;
    if (delayMs > 0) await new Promise((resolve) => setTimeout(resolve, delayMs));
    if (entry.cancelled) return;

    let answer;
    if (script?.shape) {
      const sessionId = `sess_${state.nextSession++}`;
      answer = SHAPES[script.shape]({ picture, sessionId });
      if (script.shape === "topSessionId") state.sessions.set(sessionId, { service, options: body, turns: [] });
    } else if (script && ("body" in script || "status" in script)) {
      answer = { status: script.status ?? 200, body: script.body ?? "" };
    } else {
      answer = defaultAnswer(state, service, action, body, picture);
    }
    entry.status = answer.status;
    sendBody(response, answer.status, answer.body);
  }

  const server = createServer((request, response) => {
    handle(request, response).catch((error) => {
      if (!response.headersSent) sendBody(response, 500, { error: String(error) });
    });
  });
  await listen(server, options.port ?? 0, host);
  origin = `http://${host}:${server.address().port}`;

  return {
    origin,
    port: server.address().port,
    state,
    get requests() {
      return state.log;
    },
    reset: () => state.reset(),
    script: (...entries) => control("POST", "/__fake/script", entries),
    delay: (ms) => control("POST", "/__fake/delay", { ms }),
    sessions: () => state.snapshotSessions(),
    close: () => closeServer(server),
  };
}

if (isProgram(import.meta.url)) {
  const hostFlag = process.argv.indexOf("--host");
  const proxy = await startImageProxy({
    port: portArgument("FAKE_IMAGE_PROXY_PORT", 0),
    host: hostFlag >= 0 ? process.argv[hostFlag + 1] : undefined,
  });
  console.log(`image proxy stand-in listening on ${proxy.origin}`);
  closeOnSignals(proxy);
}
