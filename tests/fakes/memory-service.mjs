// A stand-in for the memory service's HTTP API (/api/...), on 127.0.0.1 only.
//
//   node tests/fakes/memory-service.mjs [--port 18064]     (or FAKE_MEMORY_PORT=18064)
//   import { startMemoryService } from "../fakes/memory-service.mjs"
//
// The control API under /__fake/: reset, seed the state, read the request log and the state,
// make a path fail with a chosen status and body (fail / clear-failures), refuse every other
// request (down {mode: "refuse"}, undone by up) or stop listening altogether (down {mode: "stop",
// forMs?}: the port is closed, control API included, until forMs have passed or the importing
// test calls up()).
import { createServer } from "node:http";

import { addCorsHeaders, answerPreflight, closeServer, findRoute, listen as listenOn, parseJsonOrText, readBody, sendBody } from "./support/http.mjs";
import { closeOnSignals, isProgram, portArgument } from "./support/program.mjs";
import { queueScripted, takeScripted } from "./support/scripted.mjs";

const DEFAULT_PORT = 18064;

function today() {
  return new Date().toISOString().slice(0, 10);
}

function daysBefore(date, days) {
  const moment = new Date(`${date}T00:00:00Z`);
  moment.setUTCDate(moment.getUTCDate() - days);
  return moment.toISOString().slice(0, 10);
}

class MemoryState {
  constructor() {
    this.reset();
  }

  reset() {
    this.global = { profile: {}, preferences: {} };
    this.roles = new Map(); // role -> Map(date -> [{content, tags}])
    this.bloggers = [];
    this.notes = [];
    this.accounts = [];
    this.activeId = null;
    this.failures = [];
    this.log = [];
    this.refusing = false;
    this.nextNoteId = 1;
  }

  seed(seed = {}) {
    if (seed.global) {
      this.global = { profile: { ...seed.global.profile }, preferences: { ...seed.global.preferences } };
    }
    for (const [role, days] of Object.entries(seed.roleMemories ?? {})) {
      const dates = this.roleDays(role);
      for (const [date, texts] of Object.entries(days)) dates.set(date, texts.map((content) => ({ content, tags: [] })));
    }
    if (seed.bloggers) this.bloggers = seed.bloggers.map((blogger) => ({ ...blogger }));
    if (seed.notes) this.notes = seed.notes.map((note) => ({ ...note }));
    if (seed.accounts) this.accounts = seed.accounts.map((account) => ({ ...account }));
    if (seed.active !== undefined) this.activeId = seed.active;
  }

  roleDays(role) {
    if (!this.roles.has(role)) this.roles.set(role, new Map());
    return this.roles.get(role);
  }

  active() {
    return this.accounts.find((account) => account.userId === this.activeId) ?? null;
  }

  snapshot() {
    return {
      global: this.global,
      roles: Object.fromEntries([...this.roles].map(([role, days]) => [role, Object.fromEntries(days)])),
      bloggers: this.bloggers,
      notes: this.notes,
      accounts: this.accounts,
      active: this.activeId,
      failures: this.failures,
      refusing: this.refusing,
    };
  }
}

const notFound = (what) => ({ status: 404, body: { error: `${what} not found` } });

// Handlers take (state, body, params, query) and answer a JSON body (HTTP 200) or {status, body}.
const ROUTES = {
  "GET /api/global": (state) => state.global,
  "POST /api/global/profile": (state, body) => {
    if (typeof body?.field !== "string") return { status: 400, body: { error: "field is required" } };
    state.global.profile[body.field] = String(body.content ?? "");
    return { ok: true };
  },
  "POST /api/global/preferences": (state, body) => {
    if (typeof body?.field !== "string") return { status: 400, body: { error: "field is required" } };
    state.global.preferences[body.field] = String(body.content ?? "");
    return { ok: true };
  },
  "GET /api/role/:role/memories": (state, _body, params, query) => {
    const days = state.roles.get(params.role) ?? new Map();
    const to = query.get("to") ?? today();
    const from = query.get("from") ?? daysBefore(to, Number(query.get("days") ?? 30));
    const memories = [...days]
      .filter(([date]) => date >= from && date <= to)
      .sort(([a], [b]) => b.localeCompare(a))
      .map(([date, entries]) => `## 📅 ${date}\n\n${entries.map((entry) => entry.content).join("\n\n")}`);
    return { memories };
  },
  "DELETE /api/role/:role/daily/:date": (state, _body, params) => {
    const days = state.roles.get(params.role);
    if (!days?.delete(params.date)) return notFound(`memory of ${params.date}`);
    return { ok: true };
  },
  "POST /api/role/:role/memory": (state, body, params) => {
    if (typeof body?.content !== "string" || body.content === "") return { status: 400, body: { error: "content is required" } };
    const days = state.roleDays(params.role);
    const date = today();
    days.set(date, [...(days.get(date) ?? []), { content: body.content, tags: body.tags ?? [] }]);
    return { ok: true };
  },
  "GET /api/benchmarks/bloggers": (state) => ({ bloggers: state.bloggers }),
  "POST /api/benchmarks/bloggers": (state, body) => {
    if (!body?.userId) return { status: 400, body: { error: "userId is required" } };
    const blogger = { addedAt: new Date().toISOString(), ...body };
    state.bloggers = [...state.bloggers.filter((entry) => entry.userId !== body.userId), blogger];
    return { ok: true, blogger };
  },
  "DELETE /api/benchmarks/bloggers/:userId": (state, _body, params) => {
    const before = state.bloggers.length;
    state.bloggers = state.bloggers.filter((entry) => entry.userId !== params.userId);
    return state.bloggers.length < before ? { ok: true } : notFound(`blogger ${params.userId}`);
  },
  "PATCH /api/benchmarks/bloggers/:userId/profile-summary": (state, body, params) => {
    const blogger = state.bloggers.find((entry) => entry.userId === params.userId);
    if (!blogger) return { status: 404, body: { ok: false, error: `blogger ${params.userId} not found` } };
    blogger.profileSummary = body;
    return { ok: true };
  },
  "GET /api/benchmarks/notes": (state) => ({ notes: state.notes }),
  "POST /api/benchmarks/notes": (state, body) => {
    const note = { id: `note-${state.nextNoteId++}`, ...body };
    state.notes.push(note);
    return { ok: true, note };
  },
  "GET /api/my-accounts": (state) => ({ accounts: state.accounts }),
  "POST /api/my-accounts": (state, body) => {
    if (!body?.userId) return { status: 400, body: { error: "userId is required" } };
    const account = { userId: body.userId, nickname: body.nickname ?? "", avatar: body.avatar ?? "", redId: body.redId ?? "", note: body.note ?? "" };
    state.accounts = [...state.accounts.filter((entry) => entry.userId !== account.userId), account];
    if (state.activeId === null) state.activeId = account.userId;
    return { ok: true, account };
  },
  "DELETE /api/my-accounts/:userId": (state, _body, params) => {
    const before = state.accounts.length;
    state.accounts = state.accounts.filter((entry) => entry.userId !== params.userId);
    if (state.activeId === params.userId) state.activeId = state.accounts[0]?.userId ?? null;
    return state.accounts.length < before ? { ok: true } : notFound(`account ${params.userId}`);
  },
  "GET /api/my-accounts/active": (state) => ({ active: state.active() }),
  "PUT /api/my-accounts/active": (state, body) => {
    if (!state.accounts.some((entry) => entry.userId === body?.userId)) return { ok: false, message: "账号不存在" };
    state.activeId = body.userId;
    return { ok: true, active: state.active() };
  },
};

export async function startMemoryService(options = {}) {
  const state = new MemoryState();
  state.seed(options.seed);
  const host = options.host ?? "127.0.0.1";
  let port = options.port ?? DEFAULT_PORT;
  let server = null;
  let revival = null;

  const handle = async (request, response) => {
    addCorsHeaders(request, response);
    const url = new URL(request.url, "http://fake");
    const isControl = url.pathname.startsWith("/__fake/");
    if (state.refusing && !isControl) {
      request.socket.destroy();
      return;
    }
    if (answerPreflight(request, response)) return;
    const body = parseJsonOrText((await readBody(request)).toString("utf8"));
    if (isControl) {
      const answer = await control(request.method, url.pathname, body);
      sendBody(response, answer.status ?? 200, answer.body ?? answer);
      return;
    }
    state.log.push({ method: request.method, path: url.pathname, query: Object.fromEntries(url.searchParams), url: request.url, body, time: Date.now() });
    const failure = takeScripted(state.failures, request.method, url.pathname);
    if (failure) {
      sendBody(response, failure.status ?? 500, failure.body ?? "");
      return;
    }
    const route = findRoute(ROUTES, request.method, url.pathname);
    if (!route) {
      sendBody(response, 404, "not found");
      return;
    }
    const answer = route.handler(state, body, route.params, url.searchParams);
    if (answer && typeof answer.status === "number" && "body" in answer) sendBody(response, answer.status, answer.body);
    else sendBody(response, 200, answer);
  };

  async function listen() {
    const next = createServer((request, response) => {
      handle(request, response).catch((error) => {
        if (!response.headersSent) sendBody(response, 500, { error: String(error) });
      });
    });
    await listenOn(next, port, host);
    port = next.address().port;
    server = next;
  }

  async function stop() {
    const current = server;
    server = null;
    if (current) await closeServer(current);
  }

  async function up() {
    clearTimeout(revival);
    revival = null;
    state.refusing = false;
    if (!server) await listen();
  }

  async function down(mode = "refuse", forMs) {
    if (mode === "refuse") {
      state.refusing = true;
    } else {
      // Answered first, so the caller of the control API hears that the port goes away.
      setImmediate(() => stop());
    }
    if (forMs !== undefined) {
      clearTimeout(revival);
      revival = setTimeout(() => up(), forMs);
    }
  }

  async function control(method, path, body) {
    if (method === "POST" && path === "/__fake/reset") {
      state.reset();
      return {};
    }
    if (method === "POST" && path === "/__fake/seed") {
      state.seed(body ?? {});
      return {};
    }
    if (method === "POST" && path === "/__fake/fail") {
      // {path, method?, status, body (text or JSON), times? (default: until cleared)}
      if (!queueScripted(state.failures, body, { times: Infinity })) return { status: 400, body: { error: "a failure needs a path" } };
      return { failures: state.failures.length };
    }
    if (method === "POST" && path === "/__fake/clear-failures") {
      state.failures = [];
      return {};
    }
    if (method === "POST" && path === "/__fake/down") {
      if (body?.mode !== undefined && body.mode !== "refuse" && body.mode !== "stop") {
        return { status: 400, body: { error: 'mode is "refuse" or "stop"' } };
      }
      await down(body?.mode ?? "refuse", body?.forMs);
      return {};
    }
    if (method === "POST" && path === "/__fake/up") {
      await up();
      return {};
    }
    if (method === "GET" && path === "/__fake/log") return { requests: state.log };
    if (method === "GET" && path === "/__fake/state") return state.snapshot();
    return { status: 404, body: { error: `no control ${method} ${path}` } };
  }

  await listen();
  return {
    get origin() {
      return `http://${host}:${port}`;
    },
    get port() {
      return port;
    },
    state,
    get requests() {
      return state.log;
    },
    reset: () => state.reset(),
    seed: (seed) => state.seed(seed),
    fail: (...failures) => control("POST", "/__fake/fail", failures),
    down,
    up,
    close: async () => {
      clearTimeout(revival);
      await stop();
    },
  };
}

if (isProgram(import.meta.url)) {
  const service = await startMemoryService({ port: portArgument("FAKE_MEMORY_PORT", DEFAULT_PORT) });
  console.log(`memory service stand-in listening on ${service.origin}`);
  // A stopped port leaves nothing else to keep the process alive until it comes back.
  setInterval(() => {}, 1 << 30);
  closeOnSignals(service);
}
