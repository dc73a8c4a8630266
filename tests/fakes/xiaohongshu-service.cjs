// Stand-in for the local Xiaohongshu data service: the REST API under /v1/ that the page and the
// research, drafting and dashboard views talk to, with its two event streams, on loopback only.
//
//   node tests/fakes/xiaohongshu-service.cjs
//   const { startFakeXiaohongshuService } = require("../fakes/xiaohongshu-service.cjs")
//
// It also runs as the managed sidecar binaries/xiaohongshu-mcp-node/http-server.cjs when copied
// (or linked) into a resource folder, so it requires nothing but node's own modules.
//
// Environment (standalone run):
//   TOLVANE_FAKE_XHS_PORT          service port, default 18060
//   TOLVANE_FAKE_XHS_CONTROL_PORT  second port serving only the control API, default 0 (ephemeral)
//   TOLVANE_FAKE_XHS_INFO          file that receives {port, controlPort, pid} once listening
//   TOLVANE_FAKE_XHS_FIXTURE       fixture path; else xiaohongshu-fixture.json beside the script;
//                                  else a small built-in seed
// It serves 127.0.0.1 and ::1 (::1 is skipped when the machine has none) and prints one line:
//   [fake-xhs] listening on 18060, control on 40123
//
// Answers: JSON envelopes at HTTP 200, either {code: 0, data, message} or {success: true, data,
// message}, chosen per route (the style the client's wrapper tests); failures the service reports
// are {code: 1, message} or {success: false, message}, also at 200. Unknown routes answer 404
// {code: 404, message}; malformed JSON bodies 400. Every answer carries CORS headers.
// Ids of drafts, revisions, memos, references, topics, directions, reports and tags are numbers; an
// id segment that is not a positive whole number, or names nothing, is a failure envelope at 200.
//
// Control API, under /__fake/ on the service port and on the control port (the control port stays
// up while the service listener is down), JSON in and out; `control` of the module offers the same:
//   POST   /__fake/reset      {fixture?}  fresh state from the start fixture (or, this once, from the
//                            one given); also clears faults, styles, scripts and the request log,
//                            stops running collections and brings the listener back up
//   GET    /__fake/requests   ?method=&path= (path prefix) the request log: {requests: [{method, path
//                            (raw), url, query (object; repeated keys give lists), headers, body
//                            (parsed JSON, text or null), time}]}; DELETE clears it
//   POST   /__fake/faults     {route, status?, htmlBody?, envelope?, headerDelayMs?, slowBodyMs?, hang?,
//                            cutSocket?, tinyImage?, times?}; GET lists, DELETE clears.
//                            status: answer it (a JSON error body unless htmlBody or envelope says);
//                            htmlBody: true or text, an HTML body (status 200 unless given);
//                            envelope: this JSON as the body; tinyImage: a 69-byte PNG;
//                            headerDelayMs: wait before the status line; slowBodyMs: status line at
//                            once, half the body, the rest that much later; hang: never answer;
//                            cutSocket: close the connection unanswered. Delays alone keep the
//                            route's own answer.
//   POST   /__fake/styles     {route, style: "code" | "success"} envelope style of matching routes;
//                            DELETE clears
//   POST   /__fake/listener   {up: false, downMs?} close the service sockets (connection refused);
//                            they reopen after downMs or on {up: true}
//   POST   /__fake/stream     {stream: "collect-progress" | "suggestion-logs", data} (sent as JSON) or
//                            {stream, raw} (text sent as the message data, as it is)
//   GET    /__fake/streams    {streams: {"collect-progress": n, "suggestion-logs": n}} open clients
//   POST   /__fake/switches   {daemonRunning?, extensionConnected?, loggedIn?, collecting?, stepMs?,
//                            addByUrlJoinMs?};
//                            GET reads them. Routes that drive the browser fail while the daemon or
//                            extension is off; publishing, liking, syncing and the account info also
//                            need loggedIn. stepMs (default 20) paces simulated collections: one
//                            note, one suggestion parent or one detail fetch per step; addByUrlJoinMs
//                            (default 0) delays a note added by link joining the library, < 0 never
//   POST   /__fake/scripts    {route, stream, events: [object | {raw}], intervalMs?, times?} events sent
//                            on the stream each time a matching request arrives (they replace what
//                            the route itself would send on that stream); GET lists, DELETE clears
//   GET    /__fake/state      the whole store, for looking at what requests left behind
//   GET    /__fake/routes     every route with its default envelope style
// A `route` is "METHOD /path" or "/path" (any method); ":name" matches one segment; a trailing "*"
// makes it a prefix ("/v1/drafts*", "GET /v1/user/*"); "*" alone matches every request. Faults apply
// in the order they were added, the first match wins; `times` counts the requests it takes.
//
// In the process, `control` has reset(fixture?), requests({method, path}?), clearRequests(),
// addFault(fault), clearFaults(), setStyle(route, style), clearStyles(), listener({up, downMs}),
// stream(name, {data} | {raw}), streams(), switches(partial), addScript(script), clearScripts(),
// state(); reset and listener return promises.
//
// Fixture (every key optional): switches, account, notes (content library rows, snake case),
// bloggers (rows with `notes`, `snapshots`, `tag_ids`), blogger_tags, keyword_map, suggestions,
// track_reports, keyword_analyses, blogger_profiles, benchmark_reports, drafts (rows with
// `revisions`, `notes` (memos), `references`), images ({name: base64}), selection_directions,
// selection_topics (rows with `draft_ids`), published_notes, note_ces, sync_configs and
// search_results ({keyword: [note rows]}; other keywords get made-up notes; a search-collect takes
// a count of 1 to 150). The built-in tag
// "我的账号" (id 1) is always there and cannot be renamed or deleted.
//
// Timers and clocks are node's own, taken at load, so a test that fakes the global timers does not
// stop this service's streams, pings and simulated collections.
"use strict";

const crypto = require("node:crypto");
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const timers = require("node:timers");
const { makePng, TINY_PNG } = require("./support/png.cjs");

const RealDate = Date;
const realNow = Date.now.bind(Date);
const setTimer = timers.setTimeout;
const clearTimer = timers.clearTimeout;
const setRepeat = timers.setInterval;
const clearRepeat = timers.clearInterval;

const DEFAULT_PORT = 18060;
const DEFAULT_HOSTS = ["127.0.0.1", "::1"];
const FIXTURE_NAME = "xiaohongshu-fixture.json";
const STREAM_NAMES = ["collect-progress", "suggestion-logs"];
const STREAM_RETRY_MS = 3000;
const PING_MS = 15000;
const MAX_BODY_BYTES = 64 * 1024 * 1024;
const MAX_LOGGED_REQUESTS = 5000;
const DEFAULT_SWITCHES = { daemonRunning: true, extensionConnected: true, loggedIn: true, collecting: false, stepMs: 20, addByUrlJoinMs: 0 };
const MY_ACCOUNT_TAG = { id: 1, name: "我的账号", color: "#8b5cf6", builtin: true };

// ---------------------------------------------------------------------------------------------
// Small helpers

const nowIso = () => new RealDate(realNow()).toISOString();
const isObject = (value) => value !== null && typeof value === "object" && !Array.isArray(value);
const clone = (value) => (value === undefined ? undefined : JSON.parse(JSON.stringify(value)));
const text = (value) => (typeof value === "string" ? value : value === undefined || value === null ? "" : String(value));
const toNumber = (value, fallback = 0) => (Number.isFinite(Number(value)) && value !== "" && value !== null ? Number(value) : fallback);
const hexId = (seed) => crypto.createHash("sha1").update(String(seed)).digest("hex").slice(0, 24);
const hashNumber = (seed) => crypto.createHash("sha1").update(String(seed)).digest().readUInt32BE(0);
const jsonText = (value) => (typeof value === "string" ? value : JSON.stringify(value ?? null));

function parseJsonMaybe(value, fallback) {
  if (typeof value !== "string") return value ?? fallback;
  try {
    return JSON.parse(value);
  } catch {
    return fallback;
  }
}

// A positive whole number from a path segment or body value; null otherwise.
function idOf(value) {
  if (typeof value === "number") return Number.isSafeInteger(value) && value > 0 ? value : null;
  if (typeof value !== "string" || !/^[1-9]\d{0,15}$/.test(value)) return null;
  return Number(value);
}

// The tag texts of a row: JSON list or comma text (ASCII or full-width commas).
function listOf(value) {
  if (Array.isArray(value)) return value;
  if (typeof value !== "string" || value.trim() === "") return [];
  const parsed = parseJsonMaybe(value, undefined);
  if (parsed !== undefined) return Array.isArray(parsed) ? parsed : [];
  return value.split(/[,，]/).filter((part) => part.trim() !== "");
}

function weekKey(time) {
  const date = new RealDate(time);
  const day = (date.getUTCDay() + 6) % 7;
  const thursday = new RealDate(Date.UTC(date.getUTCFullYear(), date.getUTCMonth(), date.getUTCDate() - day + 3));
  const firstThursday = new RealDate(Date.UTC(thursday.getUTCFullYear(), 0, 4));
  const week = 1 + Math.round((thursday - firstThursday) / 604800000 - ((firstThursday.getUTCDay() + 6) % 7 - 3) / 7);
  return `${thursday.getUTCFullYear()}-W${String(week).padStart(2, "0")}`;
}

const WEEK_MS = 7 * 24 * 3600 * 1000;

// The four interaction counts of a note row, each passed through `map`.
function countsOf(row, map = (value) => value) {
  return {
    like_count: map(toNumber(row.like_count)), collect_count: map(toNumber(row.collect_count)),
    comment_count: map(toNumber(row.comment_count)), share_count: map(toNumber(row.share_count)),
  };
}

// ---------------------------------------------------------------------------------------------
// Images and video bytes, made here: the proxy never fetches the address it is given.

// The start of an MP4 file (an ftyp box and an mdat box of filler): enough for a video content
// check, not a playable film.
const VIDEO_BYTES = (() => {
  const ftyp = Buffer.alloc(24);
  ftyp.writeUInt32BE(24, 0);
  ftyp.write("ftypisom", 4, "ascii");
  ftyp.writeUInt32BE(0x200, 12);
  ftyp.write("isomiso2", 16, "ascii");
  const mdat = Buffer.alloc(1024);
  mdat.writeUInt32BE(1024, 0);
  mdat.write("mdat", 4, "ascii");
  return Buffer.concat([ftyp, mdat]);
})();

function imageType(bytes) {
  if (bytes.length >= 8 && bytes[0] === 0x89 && bytes[1] === 0x50) return { type: "image/png", ext: "png" };
  if (bytes.length >= 3 && bytes[0] === 0xff && bytes[1] === 0xd8) return { type: "image/jpeg", ext: "jpg" };
  if (bytes.length >= 6 && bytes.subarray(0, 3).toString("ascii") === "GIF") return { type: "image/gif", ext: "gif" };
  if (bytes.length >= 12 && bytes.subarray(8, 12).toString("ascii") === "WEBP") return { type: "image/webp", ext: "webp" };
  return null;
}

// The bytes of a base64 text or data address; null when it holds none.
function decodeBase64(value) {
  if (typeof value !== "string") return null;
  const payload = value.replace(/^data:[^,]*;base64,/, "").replace(/\s+/g, "");
  if (payload === "" || !/^[A-Za-z0-9+/_-]+={0,2}$/.test(payload)) return null;
  const bytes = Buffer.from(payload, "base64");
  return bytes.length > 0 ? bytes : null;
}

// ---------------------------------------------------------------------------------------------
// Fixture and store

const BUILT_IN_SEED = {
  account: { user_id: "5f0000000000000000000001", nickname: "测试账号", red_id: "10000001", avatar: "https://sns-avatar.example/me.jpg", fans: 1200, follows: 80, interactions: 5600 },
  notes: [
    {
      note_id: "64a000000000000000000001", xsec_token: "tok1", title: "夏日通勤穿搭分享", description: "一周通勤不重样", cover_url: "https://sns-img.example/n1.jpg",
      image_list: '["https://sns-img.example/n1.jpg","https://sns-img.example/n1b.jpg"]', like_count: 1520, collect_count: 830, comment_count: 96, share_count: 41,
      content_type: "normal", tags: "穿搭,通勤", search_keyword: "通勤穿搭", category: "穿搭", author_name: "小鹿穿搭", author_id: "5f00000000000000000000a1",
      crawled_at: "2025-06-01T08:00:00.000Z", published_at: "2025-05-28T12:00:00.000Z", is_enriched: 1,
    },
    {
      note_id: "64a000000000000000000002", xsec_token: "tok2", title: "平价护肤好物", description: "学生党也能用", cover_url: "https://sns-img.example/n2.jpg",
      like_count: 640, collect_count: 410, comment_count: 33, share_count: 12, content_type: "video", video_url: "https://sns-video.example/n2.mp4", video_duration: 58,
      tags: '["护肤","平价"]', search_keyword: "平价护肤", category: "美妆", author_name: "护肤研究所", author_id: "5f00000000000000000000a2",
      crawled_at: "2025-06-02T08:00:00.000Z", is_enriched: 0,
    },
  ],
  bloggers: [
    {
      user_id: "5f00000000000000000000a1", nickname: "小鹿穿搭", red_id: "20000001", avatar: "https://sns-avatar.example/a1.jpg", description: "每天一套通勤穿搭",
      ip_location: "上海", fans: 52000, follows: 120, interactions: 380000, note_count: 2,
      notes: [
        { note_id: "64b000000000000000000001", xsec_token: "btok1", title: "通勤西装怎么选", cover_url: "https://sns-img.example/b1.jpg", like_count: 3200, collect_count: 1900, comment_count: 210, share_count: 88, tags: "西装,通勤", published_at: "2025-05-20T10:00:00.000Z" },
        { note_id: "64b000000000000000000002", xsec_token: "btok2", title: "一衣多穿", cover_url: "https://sns-img.example/b2.jpg", like_count: 450, collect_count: 120, comment_count: 18, share_count: 5, tags: "穿搭", published_at: "2025-05-25T10:00:00.000Z" },
      ],
    },
  ],
  drafts: [
    { id: 1, title: "通勤穿搭草稿", content: "正文", images: [], tags: ["穿搭"], status: "draft", metadata: {}, created_at: "2025-06-01T09:00:00.000Z", updated_at: "2025-06-01T09:00:00.000Z" },
  ],
};

// The fixture named by the environment, else the file beside the script (as started or as
// resolved through links), else the built-in seed.
function loadDefaultFixture() {
  const candidates = [];
  if (process.env.TOLVANE_FAKE_XHS_FIXTURE) candidates.push(process.env.TOLVANE_FAKE_XHS_FIXTURE);
  if (require.main === module && process.argv[1]) candidates.push(path.join(path.dirname(path.resolve(process.argv[1])), FIXTURE_NAME));
  candidates.push(path.join(__dirname, FIXTURE_NAME));
  for (const candidate of candidates) {
    let raw;
    try {
      raw = fs.readFileSync(candidate, "utf8");
    } catch {
      if (candidate === process.env.TOLVANE_FAKE_XHS_FIXTURE) throw new Error(`fixture not readable: ${candidate}`);
      continue;
    }
    return JSON.parse(raw);
  }
  return clone(BUILT_IN_SEED);
}

function maxId(rows) {
  return rows.reduce((max, row) => Math.max(max, idOf(row.id) ?? 0), 0);
}

function normaliseNote(row) {
  const note = { content_type: "normal", like_count: 0, collect_count: 0, comment_count: 0, share_count: 0, is_enriched: 0, ...row };
  note.note_id = text(note.note_id) || hexId(`note:${note.title}:${realNow()}:${Math.random()}`);
  note.crawled_at = note.crawled_at ?? nowIso();
  return note;
}

function createStore(input) {
  const f = clone(input) ?? {};
  const drafts = (f.drafts ?? []).map((row) => ({ images: [], tags: [], status: "draft", metadata: {}, created_at: nowIso(), updated_at: nowIso(), ...row }));
  const revisions = [];
  const notebookNotes = [];
  const references = [];
  for (const draft of drafts) {
    for (const revision of draft.revisions ?? []) revisions.push({ draft_id: draft.id, created_by: "user", change_reason: "", created_at: nowIso(), ...revision });
    for (const memo of draft.notes ?? []) notebookNotes.push({ draft_id: draft.id, status: "open", author: "ai", created_at: nowIso(), updated_at: nowIso(), ...memo });
    for (const ref of draft.references ?? []) references.push({ draft_id: draft.id, label: "", rationale: "", added_by: "manual", draft_image_index: null, created_at: nowIso(), ...ref });
    delete draft.revisions;
    delete draft.notes;
    delete draft.references;
  }
  revisions.forEach((revision, index) => (revision.id = revision.id ?? index + 1));
  notebookNotes.forEach((memo, index) => (memo.id = memo.id ?? index + 1));
  references.forEach((ref, index) => (ref.id = ref.id ?? index + 1));

  const tags = [{ ...MY_ACCOUNT_TAG, created_at: nowIso() }];
  for (const tag of f.blogger_tags ?? []) if (tag.id !== MY_ACCOUNT_TAG.id) tags.push({ color: "#8b5cf6", created_at: nowIso(), ...tag, builtin: false });
  const bloggers = new Map();
  const tagLinks = new Map();
  for (const row of f.bloggers ?? []) {
    const blogger = { queried_count: 1, last_queried_at: nowIso(), follows: 0, fans: 0, interactions: 0, likes: 0, description: "", ip_location: "", is_self: false, ...row };
    blogger.notes = (row.notes ?? []).map((note) => normaliseNote({ author_id: blogger.user_id, author_name: blogger.nickname, ...note }));
    blogger.note_count = blogger.note_count ?? blogger.notes.length;
    blogger.snapshots = row.snapshots ?? [];
    if (row.tag_ids) tagLinks.set(blogger.user_id, row.tag_ids.filter((id) => tags.some((tag) => tag.id === id)));
    delete blogger.tag_ids;
    bloggers.set(blogger.user_id, blogger);
  }
  const images = new Map();
  for (const [name, base64] of Object.entries(f.images ?? {})) {
    const bytes = decodeBase64(base64);
    if (bytes) images.set(name, bytes);
  }

  const db = {
    switches: { ...DEFAULT_SWITCHES, ...f.switches },
    account: f.account ?? clone(BUILT_IN_SEED.account),
    notes: new Map((f.notes ?? []).map((row) => normaliseNote(row)).map((note) => [note.note_id, note])),
    bloggers,
    tags,
    tagLinks,
    keywordMap: (f.keyword_map ?? []).map((row) => ({ match_count: 1, last_seen_at: nowIso(), ...row })),
    suggestions: (f.suggestions ?? []).map((row) => ({ level: 1, position: 0, collect_mode: "single", ...row, root_keyword: row.root_keyword ?? row.parent_keyword })),
    roots: new Map(),
    trackReports: (f.track_reports ?? []).map((row) => ({ summary: "", synced_to_profile: 0, created_at: nowIso(), ...row })),
    keywordAnalyses: (f.keyword_analyses ?? []).map((row) => ({ analyzed_at: row.created_at ?? nowIso(), created_at: nowIso(), ...row })),
    bloggerProfiles: new Map((f.blogger_profiles ?? []).map((row) => [row.user_id, { last_error: null, ...row }])),
    benchmarkReports: (f.benchmark_reports ?? []).map((row) => ({ summary: "", synced_to_profile: 0, created_at: nowIso(), ...row })),
    drafts: new Map(drafts.map((draft) => [draft.id, draft])),
    revisions,
    notebookNotes,
    references,
    images,
    directions: (f.selection_directions ?? []).map((row) => ({ positioning: "", status: "active", created_at: nowIso(), updated_at: nowIso(), ...row })),
    topics: (f.selection_topics ?? []).map((row) => normaliseTopic(row)),
    publishedNotes: (f.published_notes ?? []).map((row) => ({ like_count: 0, collect_count: 0, comment_count: 0, share_count: 0, view_count: 0, published_at: nowIso(), snapshots: [], ...row })),
    ces: new Map((f.note_ces ?? []).map((row) => [row.note_id, row])),
    syncConfigs: new Map((f.sync_configs ?? []).map((row) => [row.user_id, { sync_interval_hours: 72, last_sync_at: null, ...row }])),
    searchResults: isObject(f.search_results) ? f.search_results : {},
    enrichTask: null,
    seq: {},
  };
  for (const row of db.suggestions) touchRoot(db, row.root_keyword, row.level, row.collected_at);
  const counters = {
    draft: [...db.drafts.values()], revision: revisions, memo: notebookNotes, reference: references, tag: tags,
    trackReport: db.trackReports, analysis: db.keywordAnalyses, benchmark: db.benchmarkReports,
    direction: db.directions, topic: db.topics, published: db.publishedNotes,
  };
  for (const [kind, rows] of Object.entries(counters)) db.seq[kind] = maxId(rows);
  return db;
}

const nextId = (db, kind) => (db.seq[kind] = (db.seq[kind] ?? 0) + 1);

function touchRoot(db, root, level, at) {
  const known = db.roots.get(root) ?? { root_keyword: root, last_collected_at: at ?? nowIso(), count: 0, max_level: 0 };
  known.count = db.suggestions.filter((row) => row.root_keyword === root).length;
  known.max_level = Math.max(known.max_level, level ?? 1);
  if (at) known.last_collected_at = at > known.last_collected_at ? at : known.last_collected_at;
  db.roots.set(root, known);
  return known;
}

// ---------------------------------------------------------------------------------------------
// Results a handler returns; the dispatcher turns them into answers.

const ok = (data, extra = {}) => ({ kind: "envelope", ok: true, data, ...splitExtra(extra) });
const fail = (message, extra = {}) => ({ kind: "envelope", ok: false, ...splitExtra(extra), message });
const binary = (type, bytes, status = 200) => ({ kind: "binary", type, bytes, status });
const httpError = (status, message) => ({ kind: "json", status, body: { code: status, success: false, message } });
const streamOf = (name) => ({ kind: "stream", name });

function splitExtra(extra) {
  const { message, ...top } = extra;
  return { message, top };
}

function envelope(style, result) {
  const body = style === "code" ? { code: result.ok ? 0 : 1 } : { success: result.ok };
  if (result.ok && result.data !== undefined) body.data = result.data;
  if (result.message !== undefined) body.message = result.message;
  return { ...body, ...result.top };
}

// ---------------------------------------------------------------------------------------------
// Routing: patterns with ":name" segments, matched on the raw path split at "/" and decoded per
// segment, so an encoded slash stays inside its segment.

function splitPath(rawPath) {
  const segments = rawPath.split("/").slice(1);
  return segments.map((segment) => decodeURIComponent(segment));
}

function parseQuery(rawQuery) {
  const query = {};
  for (const pair of rawQuery.split("&")) {
    if (pair === "") continue;
    const at = pair.indexOf("=");
    const decode = (value) => {
      const spaced = value.replace(/\+/g, " ");
      try {
        return decodeURIComponent(spaced);
      } catch {
        return spaced;
      }
    };
    const key = decode(at < 0 ? pair : pair.slice(0, at));
    const value = at < 0 ? "" : decode(pair.slice(at + 1));
    if (!(key in query)) query[key] = value;
    else query[key] = [].concat(query[key], value);
  }
  return query;
}

function compilePattern(pattern) {
  return pattern.split("/").slice(1);
}

// The params of `segments` under `compiled`, or null.
function matchSegments(compiled, segments) {
  if (compiled.length !== segments.length) return null;
  const params = {};
  for (let i = 0; i < compiled.length; i++) {
    const part = compiled[i];
    if (part.startsWith(":")) {
      if (segments[i] === "") return null;
      params[part.slice(1)] = segments[i];
    } else if (part !== segments[i]) {
      return null;
    }
  }
  return params;
}

// Among the routes matching the request, the one whose static segments come earliest wins:
// /v1/user/queried-list beats /v1/user/:id/..., /v1/drafts/upload-image beats /v1/drafts/:id.
function findRoute(routes, method, segments) {
  let best = null;
  for (const route of routes) {
    if (route.method !== method) continue;
    const params = matchSegments(route.compiled, segments);
    if (!params) continue;
    if (!best || compareRank(route.rank, best.route.rank) > 0) best = { route, params };
  }
  return best;
}

function compareRank(a, b) {
  for (let i = 0; i < Math.min(a.length, b.length); i++) if (a[i] !== b[i]) return a[i] - b[i];
  return 0;
}

// A control-API route selector ("GET /v1/drafts/:id", "/v1/drafts*", "*") as a predicate.
function selector(route) {
  const wanted = text(route).trim();
  if (wanted === "") throw new Error("route is required");
  const space = wanted.indexOf(" ");
  const hasMethod = space > 0 && /^[A-Za-z]+$/.test(wanted.slice(0, space));
  const method = hasMethod ? wanted.slice(0, space).toUpperCase() : null;
  const pattern = hasMethod ? wanted.slice(space + 1).trim() : wanted;
  if (pattern === "*") return (m) => !method || m === method;
  if (!pattern.startsWith("/")) throw new Error(`route path must start with "/": ${wanted}`);
  const prefix = pattern.endsWith("*");
  const body = prefix ? pattern.slice(0, -1) : pattern;
  const compiled = compilePattern(body);
  return (m, segments) => {
    if (method && m !== method) return false;
    if (!prefix) return matchSegments(compiled, segments) !== null;
    // The prefix's last segment may be partial ("/v1/dra*"); the ones before it must match whole.
    if (segments.length < compiled.length) return false;
    for (let i = 0; i < compiled.length; i++) {
      const part = compiled[i];
      const last = i === compiled.length - 1;
      if (part.startsWith(":")) continue;
      if (last ? !segments[i].startsWith(part) : segments[i] !== part) return false;
    }
    return true;
  };
}

// ---------------------------------------------------------------------------------------------
// The service

class FakeXiaohongshuService {
  constructor({ fixture } = {}) {
    this.startFixture = fixture === undefined ? loadDefaultFixture() : typeof fixture === "string" ? JSON.parse(fs.readFileSync(fixture, "utf8")) : clone(fixture);
    this.db = createStore(this.startFixture);
    this.requests = [];
    this.faults = [];
    this.styles = [];
    this.scripts = [];
    this.clients = new Map(STREAM_NAMES.map((name) => [name, new Set()]));
    this.timers = new Set();
    this.sleepers = new Set();
    this.runs = new Set();
    this.activeRuns = {};
    this.routes = buildRoutes();
  }

  // A timer of node's own that reset and close cancel.
  later(ms, fn) {
    const timer = setTimer(() => {
      this.timers.delete(timer);
      fn();
    }, Math.max(0, ms));
    this.timers.add(timer);
    return timer;
  }

  // Resolves after `ms`, or at once when the service is reset or closed (runs then see `stopped`).
  sleep(ms) {
    return new Promise((resolve) => {
      const sleeper = { resolve };
      sleeper.timer = setTimer(() => {
        this.sleepers.delete(sleeper);
        resolve();
      }, Math.max(0, ms));
      this.sleepers.add(sleeper);
    });
  }

  cancelTimers() {
    for (const timer of this.timers) clearTimer(timer);
    this.timers.clear();
    for (const run of this.runs) run.stopped = true;
    this.runs.clear();
    this.activeRuns = {};
    for (const sleeper of this.sleepers) {
      clearTimer(sleeper.timer);
      sleeper.resolve();
    }
    this.sleepers.clear();
  }

  // One collection of `kind` at a time; `work` gets the run, whose `stopped` a stop request sets.
  async collect(kind, work) {
    if (this.activeRuns[kind]) return fail("正在采集中，请稍后再试");
    const db = this.db;
    const run = { stopped: false };
    this.activeRuns[kind] = run;
    this.runs.add(run);
    db.switches.collecting = true;
    try {
      return await work(run);
    } finally {
      this.runs.delete(run);
      if (this.activeRuns[kind] === run) delete this.activeRuns[kind];
      if (Object.keys(this.activeRuns).length === 0) db.switches.collecting = false;
    }
  }

  stopCollect(kind) {
    const run = this.activeRuns[kind];
    if (run) run.stopped = true;
    return Boolean(run);
  }

  reset(fixture) {
    this.cancelTimers();
    this.db = createStore(fixture === undefined || fixture === null ? this.startFixture : fixture);
    this.requests = [];
    this.faults = [];
    this.styles = [];
    this.scripts = [];
  }

  // ----- event streams

  openStream(name, request, response, extraHeaders) {
    response.writeHead(200, { ...extraHeaders, "Content-Type": "text/event-stream; charset=utf-8", "Cache-Control": "no-cache", Connection: "keep-alive", "X-Accel-Buffering": "no" });
    response.write(`retry: ${STREAM_RETRY_MS}\n\n`);
    const clients = this.clients.get(name);
    const client = { response };
    clients.add(client);
    const ping = setRepeat(() => response.write(": ping\n\n"), PING_MS);
    ping.unref?.();
    const leave = () => {
      clearRepeat(ping);
      clients.delete(client);
    };
    request.on("close", leave);
    response.on("close", leave);
  }

  // Sends one message to every open client of `name`: an object as JSON, or `raw` text as it is.
  broadcast(name, { data, raw } = {}) {
    const clients = this.clients.get(name);
    if (!clients) throw new Error(`unknown stream: ${name}`);
    const payload = raw !== undefined ? text(raw) : JSON.stringify(data ?? null);
    const frame = payload.split(/\r\n|\r|\n/).map((line) => `data: ${line}`).join("\n") + "\n\n";
    for (const client of clients) client.response.write(frame);
    return clients.size;
  }

  streamCounts() {
    return Object.fromEntries(STREAM_NAMES.map((name) => [name, this.clients.get(name).size]));
  }

  // Built-in stream messages of a route, unless a script took that stream over for the request.
  emit(ctx, name, data) {
    if (ctx.scriptedStreams?.has(name)) return;
    this.broadcast(name, { data });
  }

  runScripts(method, segments) {
    const taken = new Set();
    for (const script of this.scripts) {
      if (!script.matches(method, segments)) continue;
      if (script.times !== undefined) {
        if (script.times <= 0) continue;
        script.times -= 1;
      }
      taken.add(script.stream);
      script.events.forEach((event, index) => {
        const message = isObject(event) && "raw" in event ? { raw: event.raw } : { data: event };
        this.later(script.intervalMs * (index + 1), () => this.broadcast(script.stream, message));
      });
    }
    this.scripts = this.scripts.filter((script) => script.times === undefined || script.times > 0);
    return taken;
  }

  // ----- faults and styles

  takeFault(method, segments) {
    const fault = this.faults.find((candidate) => candidate.matches(method, segments));
    if (!fault) return null;
    if (fault.times !== undefined && --fault.times <= 0) this.faults.splice(this.faults.indexOf(fault), 1);
    return fault;
  }

  styleFor(method, segments, fallback) {
    const override = [...this.styles].reverse().find((entry) => entry.matches(method, segments));
    return override ? override.style : fallback;
  }

  // ----- one request

  async handle(request, response, { controlOnly = false } = {}) {
    const url = request.url ?? "/";
    const at = url.indexOf("?");
    const rawPath = at < 0 ? url : url.slice(0, at);
    const rawQuery = at < 0 ? "" : url.slice(at + 1);
    const origin = request.headers.origin;
    const cors = {
      "Access-Control-Allow-Origin": origin || "*",
      "Access-Control-Allow-Methods": "GET, POST, PUT, PATCH, DELETE, OPTIONS",
      "Access-Control-Allow-Headers": "Content-Type, Authorization",
      "Access-Control-Max-Age": "600",
      Vary: "Origin",
    };
    const send = (status, headers, body) => {
      if (response.headersSent || response.destroyed) return;
      const bytes = Buffer.isBuffer(body) ? body : Buffer.from(body ?? "");
      response.writeHead(status, { ...cors, ...headers, "Content-Length": bytes.length });
      response.end(bytes);
    };
    const sendJson = (status, body) => send(status, { "Content-Type": "application/json; charset=utf-8" }, JSON.stringify(body));

    let segments;
    try {
      segments = splitPath(rawPath);
    } catch {
      return sendJson(400, { code: 400, success: false, message: "路径编码无效" });
    }
    const method = (request.method ?? "GET").toUpperCase();
    const query = parseQuery(rawQuery);
    const isControl = segments[0] === "__fake";

    let raw;
    try {
      raw = await readBody(request);
    } catch (error) {
      if (error.tooLarge) return sendJson(413, { code: 413, success: false, message: "请求体过大" });
      return;
    }
    const bodyText = raw.toString("utf8");
    let body = null;
    let badJson = false;
    if (raw.length > 0) {
      try {
        body = JSON.parse(bodyText);
      } catch {
        body = bodyText;
        badJson = /json/i.test(request.headers["content-type"] ?? "");
      }
    }

    // Preflights pass untouched unless a fault names OPTIONS itself.
    const preflight = method === "OPTIONS";
    if (preflight && (isControl || !this.faults.some((candidate) => candidate.method === "OPTIONS" && candidate.matches(method, segments)))) {
      if (!isControl) this.log(method, rawPath, url, query, request.headers, body);
      return send(204, {}, "");
    }

    if (isControl) {
      if (badJson) return sendJson(400, { ok: false, message: "请求体不是有效的 JSON" });
      try {
        const answer = await this.control(method, segments.slice(1).join("/"), query, body);
        return answer === null ? sendJson(404, { ok: false, message: `unknown control route: ${method} ${rawPath}` }) : sendJson(200, { ok: true, ...answer });
      } catch (error) {
        return sendJson(400, { ok: false, message: error.message });
      }
    }
    if (controlOnly) return sendJson(404, { code: 404, message: "this port serves only /__fake/" });

    this.log(method, rawPath, url, query, request.headers, body);
    const fault = this.takeFault(method, segments);
    const scriptedStreams = this.runScripts(method, segments);

    if (fault?.cutSocket) return request.socket.destroy();
    if (fault?.hang) return;
    if (fault?.headerDelayMs) await this.sleep(fault.headerDelayMs);
    if (response.destroyed) return;

    // With a slow body the status line and headers leave at once and the body trickles after.
    const deliver = async (status, headers, bytes) => {
      if (!fault?.slowBodyMs) return send(status, headers, bytes);
      response.writeHead(status, { ...cors, ...headers, "Content-Length": bytes.length });
      const half = Math.floor(bytes.length / 2);
      response.write(bytes.subarray(0, half));
      await this.sleep(fault.slowBodyMs);
      if (!response.destroyed) response.end(bytes.subarray(half));
    };
    const deliverJson = (status, value) => deliver(status, { "Content-Type": "application/json; charset=utf-8" }, Buffer.from(JSON.stringify(value)));

    if (fault && (fault.status !== undefined || fault.htmlBody !== undefined || fault.envelope !== undefined || fault.tinyImage)) {
      const status = fault.status ?? 200;
      if (fault.tinyImage) return deliver(status, { "Content-Type": "image/png" }, TINY_PNG);
      if (fault.envelope !== undefined) return deliverJson(status, fault.envelope);
      if (fault.htmlBody !== undefined) {
        const html = typeof fault.htmlBody === "string" ? fault.htmlBody : `<!DOCTYPE html><html><body><h1>${status}</h1></body></html>`;
        return deliver(status, { "Content-Type": "text/html; charset=utf-8" }, Buffer.from(html));
      }
      return deliverJson(status, { code: status, success: false, message: `模拟故障 HTTP ${status}` });
    }

    if (preflight) return send(204, {}, "");
    if (badJson) return deliverJson(400, { code: 400, success: false, message: "请求体不是有效的 JSON" });
    const found = findRoute(this.routes, method, segments);
    if (!found) return deliverJson(404, { code: 404, message: `未找到接口: ${method} ${rawPath}` });

    const ctx = {
      service: this,
      db: this.db,
      method,
      params: found.params,
      query,
      q: (name) => (Array.isArray(query[name]) ? query[name][0] : query[name]),
      body: isObject(body) ? body : {},
      rawBody: body,
      scriptedStreams,
    };
    let result;
    try {
      result = await found.route.handler(ctx);
    } catch (error) {
      process.stderr.write(`[fake-xhs] ${method} ${rawPath} failed: ${error.stack ?? error}\n`);
      return deliverJson(500, { code: 500, success: false, message: `服务内部错误: ${error.message}` });
    }
    if (response.destroyed) return;
    switch (result.kind) {
      case "envelope":
        return deliverJson(200, envelope(this.styleFor(method, segments, found.route.style), result));
      case "json":
        return deliverJson(result.status, result.body);
      case "binary":
        return deliver(result.status, { "Content-Type": result.type, "Cache-Control": "no-store" }, result.bytes);
      case "stream":
        return this.openStream(result.name, request, response, cors);
      default:
        throw new Error(`unknown result kind: ${result.kind}`);
    }
  }

  log(method, rawPath, url, query, headers, body) {
    this.requests.push({ method, path: rawPath, url, query, headers: { ...headers }, body, time: nowIso() });
    if (this.requests.length > MAX_LOGGED_REQUESTS) this.requests.splice(0, this.requests.length - MAX_LOGGED_REQUESTS);
  }

  // ----- control API; null for an unknown control route

  async control(method, name, query, body) {
    const input = isObject(body) ? body : {};
    const key = `${method} ${name}`;
    switch (key) {
      case "POST reset":
        this.reset(input.fixture);
        await this.onListener?.({ up: true });
        return {};
      case "GET requests":
        return { requests: this.requestLog({ method: [].concat(query.method ?? [])[0], path: [].concat(query.path ?? [])[0] }) };
      case "DELETE requests":
        this.requests = [];
        return {};
      case "GET faults":
        return { faults: this.faults.map(({ matches, ...rest }) => rest) };
      case "POST faults":
        this.addFault(input);
        return {};
      case "DELETE faults":
        this.faults = [];
        return {};
      case "POST styles":
        this.addStyle(input);
        return {};
      case "DELETE styles":
        this.styles = [];
        return {};
      case "POST listener":
        if (!this.onListener) throw new Error("listener control needs a running server");
        return this.onListener(input);
      case "POST stream":
        if (input.data === undefined && input.raw === undefined) throw new Error("data or raw is required");
        return { delivered: this.broadcast(input.stream, input) };
      case "GET streams":
        return { streams: this.streamCounts() };
      case "GET switches":
        return { switches: { ...this.db.switches } };
      case "POST switches":
        return { switches: this.setSwitches(input) };
      case "GET scripts":
        return { scripts: this.scripts.map(({ matches, ...rest }) => rest) };
      case "POST scripts":
        this.addScript(input);
        return {};
      case "DELETE scripts":
        this.scripts = [];
        return {};
      case "GET state":
        return { state: this.snapshot() };
      case "GET routes":
        return { routes: this.routes.map(({ method, pattern, style }) => ({ method, pattern, style })) };
      default:
        return null;
    }
  }

  // The log, optionally only one method and paths starting with `path`.
  requestLog({ method, path: prefix } = {}) {
    return this.requests.filter((entry) => (!method || entry.method === method.toUpperCase()) && (!prefix || entry.path.startsWith(prefix)));
  }

  addFault(input) {
    if (input.status !== undefined && !(Number.isInteger(input.status) && input.status >= 200 && input.status <= 599)) throw new Error("status must be a whole number from 200 to 599");
    for (const name of ["headerDelayMs", "slowBodyMs"]) {
      if (input[name] !== undefined && !(Number.isFinite(input[name]) && input[name] >= 0)) throw new Error(`${name} must be a number of at least 0`);
    }
    const fault = { ...input, matches: selector(input.route) };
    fault.method = /^[A-Za-z]+ /.test(text(input.route).trim()) ? text(input.route).trim().split(" ")[0].toUpperCase() : null;
    if (input.times !== undefined && !(Number.isInteger(input.times) && input.times > 0)) throw new Error("times must be a positive whole number");
    this.faults.push(fault);
  }

  addStyle(input) {
    if (input.style !== "code" && input.style !== "success") throw new Error('style must be "code" or "success"');
    this.styles.push({ route: input.route, style: input.style, matches: selector(input.route) });
  }

  addScript(input) {
    if (!STREAM_NAMES.includes(input.stream)) throw new Error(`stream must be one of ${STREAM_NAMES.join(", ")}`);
    if (!Array.isArray(input.events)) throw new Error("events must be a list");
    if (input.times !== undefined && !(Number.isInteger(input.times) && input.times > 0)) throw new Error("times must be a positive whole number");
    this.scripts.push({ route: input.route, stream: input.stream, events: input.events, intervalMs: toNumber(input.intervalMs, 10), times: input.times, matches: selector(input.route) });
  }

  setSwitches(input) {
    for (const name of Object.keys(DEFAULT_SWITCHES)) {
      if (input[name] === undefined) continue;
      if (name === "stepMs") {
        if (!(Number.isFinite(input.stepMs) && input.stepMs >= 0)) throw new Error("stepMs must be a number of at least 0");
        this.db.switches.stepMs = input.stepMs;
      } else if (name === "addByUrlJoinMs") {
        if (!Number.isFinite(input.addByUrlJoinMs)) throw new Error("addByUrlJoinMs must be a number");
        this.db.switches.addByUrlJoinMs = input.addByUrlJoinMs;
      } else {
        this.db.switches[name] = Boolean(input[name]);
      }
    }
    return { ...this.db.switches };
  }

  snapshot() {
    const db = this.db;
    const plain = {};
    for (const [name, value] of Object.entries(db)) {
      if (value instanceof Map) plain[name] = name === "images" ? [...value.keys()] : Object.fromEntries(value);
      else plain[name] = value;
    }
    return clone(plain);
  }
}

function readBody(request) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    request.on("data", (chunk) => {
      size += chunk.length;
      if (size > MAX_BODY_BYTES) {
        request.pause();
        reject(Object.assign(new Error("body too large"), { tooLarge: true }));
        return;
      }
      chunks.push(chunk);
    });
    request.on("end", () => resolve(Buffer.concat(chunks)));
    request.on("error", reject);
  });
}

// ---------------------------------------------------------------------------------------------
// Rows as the service answers them

function trendingRow(note, includeImages) {
  const row = { ...note };
  if (!includeImages) {
    delete row.images_base64;
    delete row.cover_base64;
  }
  return row;
}

// One library note as its own look-up answers it: the stored row with the tags as the JSON text of
// a list (whatever form the row keeps them in) and the body under `content` as well.
function cachedNote(note) {
  return {
    ...trendingRow(note, true),
    tags: JSON.stringify(listOf(note.tags).map((tag) => text(tag).trim()).filter((tag) => tag !== "")),
    content: text(note.content ?? note.description),
  };
}

function draftRow(draft) {
  return clone(draft);
}

function requireBrowser(db) {
  if (!db.switches.daemonRunning) return fail("quorvel-browser 服务未运行，请先启动");
  if (!db.switches.extensionConnected) return fail("Chrome 插件未连接，请安装并启用 quorvel-browser 插件");
  return null;
}

function requireLogin(db) {
  return requireBrowser(db) ?? (db.switches.loggedIn ? null : fail("小红书账号未连接，请先登录"));
}

function paging(ctx, defaults = { limit: 20, offset: 0 }) {
  const limit = Math.max(0, Math.floor(toNumber(ctx.q("limit"), defaults.limit)));
  const offset = Math.max(0, Math.floor(toNumber(ctx.q("offset"), defaults.offset)));
  return { limit, offset };
}

// ---------------------------------------------------------------------------------------------
// Route table

function buildRoutes() {
  const table = [
    ...libraryRoutes(),
    ...libraryMoreRoutes(),
    ...imageRoutes(),
    ...streamRoutes(),
    ...feedRoutes(),
    ...accountRoutes(),
    ...bloggerRoutes(),
    ...suggestionRoutes(),
    ...noteRoutes(),
    ...keywordMapRoutes(),
    ...trackRoutes(),
    ...keywordAnalysisRoutes(),
    ...bloggerProfileRoutes(),
    ...benchmarkRoutes(),
    ...tagRoutes(),
    ...draftRoutes(),
    ...selectionRoutes(),
    ...publishedRoutes(),
  ];
  const seen = new Set();
  return table.map(([method, pattern, style, handler]) => {
    const key = `${method} ${pattern.replace(/:[^/]+/g, ":")}`;
    if (seen.has(key)) throw new Error(`route defined twice: ${method} ${pattern}`);
    seen.add(key);
    const compiled = compilePattern(pattern);
    return { method, pattern, style, handler, compiled, rank: compiled.map((part) => (part.startsWith(":") ? 0 : 1)) };
  });
}

// ----- content library

function libraryRoutes() {
  return [
    ["GET", "/v1/cached/trending", "success", listTrending],
    ["GET", "/v1/cached/trending/:noteId", "success", ({ db, params }) => {
      const note = db.notes.get(params.noteId);
      return note ? ok(cachedNote(note)) : fail("笔记不存在");
    }],
    ["DELETE", "/v1/cached/trending/:id", "success", ({ db, params }) => {
      if (!db.notes.delete(params.id)) return fail("笔记不存在");
      return ok({ deleted: 1 }, { message: "删除成功" });
    }],
    ["POST", "/v1/cached/trending/batch-delete", "success", ({ db, body }) => {
      if (!Array.isArray(body.noteIds)) return fail("noteIds 必须是列表");
      let deleted = 0;
      for (const id of body.noteIds) if (db.notes.delete(text(id))) deleted += 1;
      return ok({ deleted }, { message: `已删除 ${deleted} 条` });
    }],
  ];
}

function listTrending(ctx) {
  const { db, q } = ctx;
  const page = Math.max(1, Math.floor(toNumber(q("page"), 1)) || 1);
  const pageSize = Math.min(2000, Math.max(1, Math.floor(toNumber(q("page_size"), 10)) || 10));
  const keyword = text(q("keyword")).trim();
  const category = text(q("category")).trim();
  const exact = q("exact") === "true";
  const includeImages = q("include_images") !== "false";
  const enrichedOnly = q("enriched_only") === "true";
  let rows = [...db.notes.values()];
  if (keyword) {
    rows = rows.filter((note) =>
      exact
        ? text(note.search_keyword) === keyword || text(note.keyword) === keyword
        : [note.search_keyword, note.keyword, note.title, note.description, listOf(note.tags).join(" ")].some((field) => text(field).includes(keyword)),
    );
  }
  if (category) rows = rows.filter((note) => text(note.category) === category);
  if (enrichedOnly) rows = rows.filter((note) => Number(note.is_enriched) === 1);
  rows.sort((a, b) => text(b.crawled_at).localeCompare(text(a.crawled_at)) || text(b.note_id).localeCompare(text(a.note_id)));
  const total = rows.length;
  const items = rows.slice((page - 1) * pageSize, page * pageSize).map((note) => trendingRow(note, includeImages));
  return ok({ items, page, page_size: pageSize, total, total_pages: Math.ceil(total / pageSize) });
}

// ----- stored images, proxied images and videos

function imageRoutes() {
  const stored = ({ db, params }) => {
    const bytes = db.images.get(params.name);
    return bytes ? binary(imageType(bytes)?.type ?? "application/octet-stream", bytes) : binary("image/png", makePng(params.name));
  };
  const remote = (kind) => ({ q }) => {
    const address = text(q("url"));
    if (!/^https?:\/\//i.test(address)) return httpError(400, "url 参数必须是 http 或 https 地址");
    return kind === "image" ? binary("image/png", makePng(address)) : binary("video/mp4", VIDEO_BYTES);
  };
  return [
    ["GET", "/v1/images/:name", "success", stored],
    ["GET", "/v1/drafts/images/:name", "success", stored],
    ["GET", "/v1/proxy/image", "success", remote("image")],
    ["GET", "/v1/proxy/video", "success", remote("video")],
  ];
}

function streamRoutes() {
  return [
    ["GET", "/v1/notes/collect-progress", "code", () => streamOf("collect-progress")],
    ["GET", "/v1/suggestions/logs", "code", () => streamOf("suggestion-logs")],
  ];
}

// ----- drafts, revisions, memos, references, publishing

const DRAFT_KEYS = { title: "string", content: "string", images: "list", tags: "list", metadata: "object", status: "status" };
const DRAFT_STATUSES = ["draft", "published", "scheduled", "failed"];
const MEMO_TYPES = ["preference", "decision", "attempt", "observation", "todo", "context"];
const MEMO_STATUSES = ["open", "resolved", "discarded"];
const REF_KINDS = ["blogger", "note", "image-task", "media-image", "selection-topic", "track-report"];
const REVISION_AUTHORS = ["user", "ai", "system"];

// The keys of a draft body that are present and well typed; a failure result for the first bad one.
function draftChanges(body) {
  const changes = {};
  for (const [key, kind] of Object.entries(DRAFT_KEYS)) {
    if (!(key in body)) continue;
    const value = body[key];
    const good =
      kind === "string" ? typeof value === "string" :
      kind === "list" ? Array.isArray(value) && value.every((item) => typeof item === "string") :
      kind === "object" ? isObject(value) :
      DRAFT_STATUSES.includes(value);
    if (!good) return { error: fail(`参数错误：${key}`) };
    changes[key] = clone(value);
  }
  return { changes };
}

function findDraft(ctx) {
  const id = idOf(ctx.params.id);
  if (id === null) return { error: fail("无效的草稿 id") };
  const draft = ctx.db.drafts.get(id);
  return draft ? { draft } : { error: fail("草稿不存在") };
}

function withDraft(handler) {
  return (ctx) => {
    const { draft, error } = findDraft(ctx);
    return error ?? handler(ctx, draft);
  };
}

function revisionsOf(db, draftId) {
  return db.revisions.filter((revision) => revision.draft_id === draftId).sort((a, b) => b.revision_number - a.revision_number);
}

function draftRoutes() {
  return [
    ["GET", "/v1/drafts", "success", ({ db }) => {
      const rows = [...db.drafts.values()].sort((a, b) => text(b.updated_at).localeCompare(text(a.updated_at)) || b.id - a.id);
      return ok(rows.map(draftRow), { total: rows.length });
    }],
    ["POST", "/v1/drafts", "success", ({ db, body, rawBody }) => {
      if (!isObject(rawBody)) return fail("请求体必须是对象");
      const { changes, error } = draftChanges(body);
      if (error) return error;
      const time = nowIso();
      const draft = { id: nextId(db, "draft"), title: "", content: "", images: [], tags: [], status: "draft", metadata: {}, ...changes, created_at: time, updated_at: time };
      db.drafts.set(draft.id, draft);
      return ok(draftRow(draft), { message: "创建成功" });
    }],
    ["GET", "/v1/drafts/:id", "success", withDraft((ctx, draft) => ok(draftRow(draft)))],
    ["PUT", "/v1/drafts/:id", "success", withDraft(({ rawBody, body }, draft) => {
      if (!isObject(rawBody)) return fail("请求体必须是对象");
      const { changes, error } = draftChanges(body);
      if (error) return error;
      Object.assign(draft, changes, { updated_at: nowIso() });
      return ok(draftRow(draft), { message: "更新成功" });
    })],
    ["DELETE", "/v1/drafts/:id", "success", withDraft(({ db }, draft) => {
      db.drafts.delete(draft.id);
      db.revisions = db.revisions.filter((row) => row.draft_id !== draft.id);
      db.notebookNotes = db.notebookNotes.filter((row) => row.draft_id !== draft.id);
      db.references = db.references.filter((row) => row.draft_id !== draft.id);
      for (const topic of db.topics) topic.draft_ids = topic.draft_ids.filter((id) => id !== draft.id);
      return ok({ id: draft.id }, { message: "删除成功" });
    })],

    ["GET", "/v1/drafts/:id/revisions", "success", withDraft(({ db, q }, draft) => {
      const limit = Math.max(0, Math.floor(toNumber(q("limit"), 50)));
      return ok(revisionsOf(db, draft.id).slice(0, limit).map(clone));
    })],
    ["POST", "/v1/drafts/:id/revisions", "success", withDraft(({ db, body }, draft) => {
      const createdBy = body.created_by === undefined ? "user" : body.created_by;
      if (!REVISION_AUTHORS.includes(createdBy)) return fail("参数错误：created_by");
      const latest = revisionsOf(db, draft.id)[0];
      const revision = {
        id: nextId(db, "revision"), draft_id: draft.id, revision_number: (latest?.revision_number ?? 0) + 1,
        title: draft.title, content: draft.content, content_type: draft.content_type ?? "image", tags: clone(draft.tags), images: clone(draft.images),
        video_path: draft.video_path ?? "", metadata: clone(draft.metadata), change_reason: text(body.change_reason), created_by: createdBy, created_at: nowIso(),
      };
      db.revisions.push(revision);
      return ok(clone(revision), { message: "已打卡" });
    })],
    ["GET", "/v1/drafts/:id/revisions/:number", "success", withDraft(({ db, params }, draft) => {
      const number = idOf(params.number);
      const revision = number === null ? undefined : revisionsOf(db, draft.id).find((row) => row.revision_number === number);
      return revision ? ok(clone(revision)) : fail("版本不存在");
    })],
    ["POST", "/v1/drafts/:id/rollback/:number", "success", withDraft(({ db, params }, draft) => {
      const number = idOf(params.number);
      const revision = number === null ? undefined : revisionsOf(db, draft.id).find((row) => row.revision_number === number);
      if (!revision) return fail("版本不存在");
      Object.assign(draft, { title: revision.title, content: revision.content, tags: clone(revision.tags), images: clone(revision.images), metadata: clone(revision.metadata), updated_at: nowIso() });
      return ok(draftRow(draft));
    })],

    ["POST", "/v1/drafts/upload-image", "success", ({ db, body }) => {
      const bytes = decodeBase64(body.base64);
      const kind = bytes && imageType(bytes);
      if (!kind) return fail("图片数据无效");
      const name = `img_${realNow()}_${crypto.randomBytes(4).toString("hex")}.${kind.ext}`;
      db.images.set(name, bytes);
      const folder = path.join(process.env.TOLVANE_DATA_DIR || "/tmp/tolvane-fake-xhs", "draft_images");
      return ok({ path: path.join(folder, name), filename: name, size: bytes.length }, { message: "上传成功" });
    }],
    ["POST", "/v1/drafts/:id/publish", "success", withDraft(({ db, body }, draft) => {
      const refused = requireLogin(db);
      if (refused) return refused;
      if (body.scheduleAt !== undefined && Number.isNaN(new RealDate(body.scheduleAt).getTime())) return fail("定时时间无效");
      // "save_draft" leaves the note in the platform's own draft box: nothing is published yet.
      const savedOnly = body.finalAction === "save_draft" && body.scheduleAt === undefined;
      if (!savedOnly) draft.status = body.scheduleAt !== undefined ? "scheduled" : "published";
      draft.updated_at = nowIso();
      if (body.scheduleAt !== undefined) draft.schedule_at = body.scheduleAt;
      const message = savedOnly ? "已保存到小红书草稿箱" : draft.status === "scheduled" ? "已设置定时发布" : "已提交发布";
      return ok({ id: draft.id, status: draft.status, schedule_at: body.scheduleAt ?? null, final_action: body.finalAction ?? null }, { message });
    })],
    ["POST", "/v1/drafts/:id/bind-published-note", "success", withDraft(({ db, body }, draft) => bindPublishedNote(db, draft, body))],

    ["GET", "/v1/drafts/:id/notes", "success", withDraft(({ db, q }, draft) => {
      const type = text(q("type"));
      const status = text(q("status"));
      const rows = db.notebookNotes.filter((memo) => memo.draft_id === draft.id && (!type || memo.type === type) && (!status || memo.status === status));
      return ok(rows.sort((a, b) => a.id - b.id).map(clone));
    })],
    ["POST", "/v1/drafts/:id/notes", "success", withDraft(({ db, body }, draft) => writeMemo(db, draft, body))],
    ["PATCH", "/v1/drafts/:id/notes/:noteId", "success", withDraft(({ db, params, body }, draft) => {
      const memo = db.notebookNotes.find((row) => row.draft_id === draft.id && row.id === idOf(params.noteId));
      if (!memo) return fail("备忘不存在");
      if (body.status !== undefined && !MEMO_STATUSES.includes(body.status)) return fail("参数错误：status");
      if (body.type !== undefined && !MEMO_TYPES.includes(body.type)) return fail("参数错误：type");
      for (const key of ["type", "body", "key", "title", "status"]) if (body[key] !== undefined) memo[key] = body[key];
      memo.updated_at = nowIso();
      return ok(clone(memo), { message: "已更新" });
    })],
    ["DELETE", "/v1/drafts/:id/notes/:noteId", "success", withDraft(({ db, params }, draft) => {
      const before = db.notebookNotes.length;
      db.notebookNotes = db.notebookNotes.filter((row) => !(row.draft_id === draft.id && row.id === idOf(params.noteId)));
      return before === db.notebookNotes.length ? fail("备忘不存在") : ok(undefined, { message: "已删除" });
    })],

    ["GET", "/v1/drafts/:id/references", "success", withDraft(({ db, q }, draft) => {
      const kind = text(q("ref_kind"));
      const rows = db.references.filter((ref) => ref.draft_id === draft.id && (!kind || ref.ref_kind === kind)).sort((a, b) => a.id - b.id).map(clone);
      if (q("enrich") !== "true") return ok(rows);
      const enriched = {};
      for (const ref of rows) {
        const card = referenceCard(db, ref);
        if (card) enriched[`${ref.ref_kind}:${ref.ref_id}`] = card;
      }
      return ok({ references: rows, enriched });
    })],
    ["POST", "/v1/drafts/:id/references", "success", withDraft(({ db, body }, draft) => addReference(db, draft, body))],
    ["DELETE", "/v1/drafts/:id/references/:refId", "success", withDraft(({ db, params }, draft) => {
      const before = db.references.length;
      db.references = db.references.filter((row) => !(row.draft_id === draft.id && row.id === idOf(params.refId)));
      return before === db.references.length ? fail("引用不存在") : ok(undefined, { message: "已删除" });
    })],
  ];
}

// A memo with a key replaces the body of the memo of the same type and key (the key-value form);
// one without a key is appended.
function writeMemo(db, draft, body) {
  if (!MEMO_TYPES.includes(body.type)) return fail("参数错误：type");
  if (typeof body.body !== "string" || body.body.trim() === "") return fail("备忘内容不能为空");
  if (body.status !== undefined && !MEMO_STATUSES.includes(body.status)) return fail("参数错误：status");
  const key = typeof body.key === "string" && body.key.trim() !== "" ? body.key : undefined;
  const time = nowIso();
  const existing = key !== undefined && db.notebookNotes.find((memo) => memo.draft_id === draft.id && memo.type === body.type && memo.key === key);
  if (existing) {
    Object.assign(existing, { body: body.body, updated_at: time });
    if (body.title !== undefined) existing.title = body.title;
    if (body.status !== undefined) existing.status = body.status;
    return ok(clone(existing), { message: "已更新" });
  }
  const memo = { id: nextId(db, "memo"), draft_id: draft.id, type: body.type, body: body.body, status: body.status ?? "open", author: text(body.author) || "ai", created_at: time, updated_at: time };
  if (key !== undefined) memo.key = key;
  if (body.title !== undefined) memo.title = body.title;
  db.notebookNotes.push(memo);
  return ok(clone(memo), { message: "已写入" });
}

// A second reference to the same thing in the same role updates the first.
function addReference(db, draft, body) {
  if (!REF_KINDS.includes(body.ref_kind)) return fail("参数错误：ref_kind");
  if (body.ref_id === undefined || text(body.ref_id).trim() === "") return fail("参数错误：ref_id");
  const index = body.draft_image_index;
  if (index !== undefined && index !== null && !(Number.isInteger(index) && index >= 0)) return fail("参数错误：draft_image_index");
  const refId = text(body.ref_id);
  const role = body.role ?? null;
  const existing = db.references.find((ref) => ref.draft_id === draft.id && ref.ref_kind === body.ref_kind && ref.ref_id === refId && (ref.role ?? null) === role);
  const fields = {};
  for (const key of ["label", "rationale", "added_by", "draft_image_index"]) if (body[key] !== undefined) fields[key] = body[key];
  if (existing) {
    Object.assign(existing, fields, { updated_at: nowIso() });
    return ok(clone(existing), { message: "已更新" });
  }
  const ref = { id: nextId(db, "reference"), draft_id: draft.id, ref_kind: body.ref_kind, ref_id: refId, label: "", rationale: "", added_by: "manual", role, draft_image_index: null, ...fields, created_at: nowIso() };
  db.references.push(ref);
  return ok(clone(ref), { message: "已添加" });
}

function referenceCard(db, ref) {
  switch (ref.ref_kind) {
    case "blogger": {
      const blogger = db.bloggers.get(ref.ref_id);
      return blogger && { name: blogger.nickname, avatar: blogger.avatar, fans: blogger.fans, interactions: blogger.interactions, archetype: blogger.archetype ?? "" };
    }
    case "note": {
      const note = findAnyNote(db, ref.ref_id);
      if (!note) return null;
      const ces = db.ces.get(note.note_id);
      return {
        name: note.title, cover: note.cover_url ?? "", imageList: listOf(note.image_list), likes: note.like_count, collects: note.collect_count, comments: note.comment_count,
        authorName: note.author_name ?? "", ces_tier: ces?.ces_tier ?? null, archetype: ces?.archetype ?? null, xsecToken: note.xsec_token ?? "", content: note.description ?? "",
        tags: listOf(note.tags), publishedAt: note.published_at ?? null, topComments: parseJsonMaybe(note.top_comments, []),
      };
    }
    case "selection-topic": {
      const topic = db.topics.find((row) => row.id === idOf(ref.ref_id));
      return topic && { name: topic.title, subtitle: topic.subtitle, status: topic.status };
    }
    case "track-report": {
      const report = db.trackReports.find((row) => row.id === idOf(ref.ref_id));
      return report && { name: report.title, keywords: report.keywords, summary: report.summary };
    }
    default:
      return null;
  }
}

// A note of the library or of a looked-up blogger.
function findAnyNote(db, noteId) {
  if (db.notes.has(noteId)) return db.notes.get(noteId);
  for (const blogger of db.bloggers.values()) {
    const note = blogger.notes.find((row) => row.note_id === noteId);
    if (note) return note;
  }
  return null;
}

function bindPublishedNote(db, draft, body) {
  const noteId = text(body.note_id).trim();
  if (!noteId) return fail("参数错误：note_id");
  const topic = db.topics.find((row) => row.draft_ids.includes(draft.id));
  const known = findAnyNote(db, noteId);
  let published = db.publishedNotes.find((row) => row.note_id === noteId);
  if (!published) {
    published = {
      id: nextId(db, "published"), note_id: noteId, user_id: db.account.user_id, title: known?.title ?? draft.title, cover: known?.cover_url ?? draft.images[0] ?? "",
      like_count: known?.like_count ?? 0, collect_count: known?.collect_count ?? 0, comment_count: known?.comment_count ?? 0, share_count: known?.share_count ?? 0, view_count: 0,
      published_at: nowIso(), snapshots: [],
    };
    db.publishedNotes.push(published);
  }
  Object.assign(published, { draft_id: draft.id, topic_id: topic?.id ?? null, direction_id: topic?.direction_id ?? null, note_url: `https://www.xiaohongshu.com/explore/${noteId}` });
  draft.status = "published";
  draft.updated_at = nowIso();
  return ok({ publishedNoteId: published.id, noteId, noteUrl: published.note_url, topicId: published.topic_id, directionId: published.direction_id }, { message: "已绑定发布笔记" });
}

function normaliseTopic(row) {
  const topic = { subtitle: "", status: "draft", direction_id: null, thinking_trace: "", schedule: null, operation_strategy: null, created_at: nowIso(), ...row };
  for (const key of ["why", "how", "what", "know"]) topic[key] = jsonText(topic[key] ?? {});
  for (const key of ["reference_notes", "sources", "history"]) topic[key] = jsonText(topic[key] ?? []);
  topic.draft_ids = Array.isArray(row.draft_ids) ? row.draft_ids : [];
  topic.updated_at = topic.updated_at ?? topic.created_at;
  return topic;
}

// ----- content library: adding, details, analytics

// The note id of a platform note address; null when the address names none.
function noteIdFromUrl(address) {
  let url;
  try {
    url = new URL(text(address).trim());
  } catch {
    return null;
  }
  if (!/^https?:$/.test(url.protocol)) return null;
  const host = url.hostname.toLowerCase();
  if (host.endsWith("xhslink.com")) return hexId(`short:${url.pathname}`);
  if (!host.endsWith("xiaohongshu.com")) return null;
  const found = /([0-9a-f]{24})(?![0-9a-f])/i.exec(url.pathname);
  return found ? found[1].toLowerCase() : null;
}

function generatedComments(noteId, count) {
  return Array.from({ length: Math.max(0, Math.min(count, 20)) }, (_, i) => ({
    id: hexId(`comment:${noteId}:${i}`), content: ["求链接", "好实用，收藏了", "博主好会搭", "已关注", "学到了"][i % 5], like_count: (hashNumber(`${noteId}:${i}`) % 200) + 1,
    author: `用户${(hashNumber(`a:${noteId}:${i}`) % 9000) + 1000}`, author_id: hexId(`commenter:${noteId}:${i}`),
  }));
}

const TITLE_TEMPLATES = ["{k}干货合集", "{k}新手必看", "{k}避坑指南", "我的{k}心得", "{k}一周记录", "{k}平价推荐", "{k}真实测评", "{k}进阶技巧", "{k}清单", "关于{k}的 5 个误区"];

// A platform note made up from a seed: the same seed gives the same note.
function generatedNote(seed, { keyword = "", title, author, index = 0 } = {}) {
  const noteId = /^[0-9a-f]{24}$/.test(seed) ? seed : hexId(`note:${seed}`);
  const h = hashNumber(noteId);
  const likes = 50 + (h % 5000);
  const video = h % 4 === 0;
  const authorIndex = index % 4;
  const authorId = author?.user_id ?? hexId(`author:${keyword}:${authorIndex}`);
  return normaliseNote({
    note_id: noteId, xsec_token: `xsec_${noteId.slice(-8)}`,
    title: title ?? TITLE_TEMPLATES[index % TITLE_TEMPLATES.length].replace("{k}", keyword || "好物"),
    description: `${keyword || "分享"}相关的笔记正文`, cover_url: `https://sns-img.example/${noteId}.jpg`,
    image_list: JSON.stringify([`https://sns-img.example/${noteId}.jpg`, `https://sns-img.example/${noteId}_2.jpg`]),
    like_count: likes, collect_count: Math.round(likes * 0.45), comment_count: Math.round(likes * 0.05), share_count: Math.round(likes * 0.02),
    content_type: video ? "video" : "normal", video_url: video ? `https://sns-video.example/${noteId}.mp4` : "", video_duration: video ? 30 + (h % 90) : 0,
    tags: keyword ? `${keyword},分享` : "分享", search_keyword: keyword || undefined,
    author_name: author?.nickname ?? `${keyword || "小红薯"}达人${authorIndex + 1}`, author_id: authorId, author_avatar: `https://sns-avatar.example/${authorId}.jpg`,
    published_at: new RealDate(realNow() - (h % 60) * 86400000).toISOString(), is_enriched: 1,
  });
}

function libraryMoreRoutes() {
  return [
    ["POST", "/v1/cached/trending/add-by-url", "success", ({ db, body, service }) => {
      const refused = requireBrowser(db);
      if (refused) return refused;
      const noteId = noteIdFromUrl(body.url);
      if (!noteId) return fail("无法识别的小红书笔记链接");
      const maxComments = Math.max(0, Math.floor(toNumber(body.maxComments, 0)));
      const existing = db.notes.get(noteId);
      const note = existing ?? generatedNote(noteId, { keyword: "" });
      if (body.category !== undefined) note.category = text(body.category);
      if (maxComments > 0) note.top_comments = JSON.stringify(generatedComments(noteId, maxComments));
      note.crawled_at = nowIso();
      // The real service fetches the note in the background: with addByUrlJoinMs above 0 a new note
      // joins the library that much later, below 0 never.
      const joinMs = existing ? 0 : toNumber(db.switches.addByUrlJoinMs, 0);
      if (joinMs === 0) db.notes.set(noteId, note);
      else if (joinMs > 0) service.later(joinMs, () => db.notes.set(noteId, note));
      return ok({ note_id: noteId, note: clone(note) }, { noteId, message: existing ? "笔记已在内容库中，已更新" : "已添加到内容库" });
    }],
    ["POST", "/v1/cached/trending/enrich", "success", (ctx) => startEnrich(ctx)],
    ["GET", "/v1/cached/trending/enrich/progress", "success", ({ db }) => {
      const task = db.enrichTask;
      if (!task) return ok({ taskId: "", total: 0, done: 0, failed: 0, running: false });
      return ok({ taskId: task.taskId, total: task.total, done: task.done, failed: task.failed, running: task.running });
    }],
    ["GET", "/v1/cached/trending/analytics", "code", ({ db }) => {
      const notes = [...db.notes.values()];
      const sum = (key) => notes.reduce((total, note) => total + toNumber(note[key]), 0);
      const tagCounts = new Map();
      for (const note of notes) for (const tag of listOf(note.tags)) tagCounts.set(text(tag).trim(), (tagCounts.get(text(tag).trim()) ?? 0) + 1);
      return ok({
        total_notes: notes.length, total_likes: sum("like_count"), total_collects: sum("collect_count"), total_comments: sum("comment_count"),
        top_notes: [...notes].sort((a, b) => b.like_count - a.like_count).slice(0, 10).map(clone),
        content_type_distribution: { image: notes.filter((note) => note.content_type !== "video").length, video: notes.filter((note) => note.content_type === "video").length },
        top_tags: [...tagCounts].sort((a, b) => b[1] - a[1] || a[0].localeCompare(b[0])).slice(0, 20).map(([tag, count]) => ({ tag, count })),
      });
    }],
    ["GET", "/v1/stats", "success", ({ db }) => ok({ trending_count: db.notes.size, my_notes_count: myBloggers(db).reduce((total, blogger) => total + blogger.notes.length, 0) })],
    ["GET", "/v1/note/:noteId/images", "success", ({ db, params }) => {
      const note = findAnyNote(db, params.noteId);
      if (!note) return fail("笔记不存在");
      const stored = parseJsonMaybe(note.images_base64, []);
      const images = Array.isArray(stored) && stored.length > 0 ? stored.map((base64) => ({ base64 })) : listOf(note.image_list).map((url) => ({ url }));
      return ok({ note_id: note.note_id, images });
    }],
  ];
}

// Details are fetched one note per step; a note without an xsec token cannot be opened and counts
// as failed. A request while a task runs adds its notes to that task.
function startEnrich({ service, db, body }) {
  const refused = requireBrowser(db);
  if (refused) return refused;
  if (body.note_ids !== undefined && !Array.isArray(body.note_ids)) return fail("note_ids 必须是列表");
  const asked = (body.note_ids ?? []).map(text);
  const targets = asked.length > 0 ? asked.filter((id) => db.notes.has(id)) : [...db.notes.values()].filter((note) => Number(note.is_enriched) !== 1).map((note) => note.note_id);
  let task = db.enrichTask;
  if (targets.length === 0) return ok({ total: 0, task_id: task?.running ? task.taskId : "" }, { message: "所有笔记已有详情" });
  if (!task || !task.running) {
    task = { taskId: `enrich_${realNow()}_${crypto.randomBytes(3).toString("hex")}`, queue: [], total: 0, done: 0, failed: 0, running: true };
    db.enrichTask = task;
    const step = () => {
      if (db !== service.db) return;
      const noteId = task.queue.shift();
      if (noteId === undefined) {
        task.running = false;
        return;
      }
      const note = db.notes.get(noteId);
      if (note && text(note.xsec_token) !== "") {
        Object.assign(note, { is_enriched: 1, detail_fetched_at: nowIso() });
        if (!note.top_comments) note.top_comments = JSON.stringify(generatedComments(noteId, 3));
        task.done += 1;
      } else {
        task.failed += 1;
      }
      service.later(db.switches.stepMs, step);
    };
    service.later(db.switches.stepMs, step);
  }
  const fresh = targets.filter((id) => !task.queue.includes(id));
  task.queue.push(...fresh);
  task.total += fresh.length;
  return ok({ total: fresh.length, task_id: task.taskId }, { message: `开始获取 ${fresh.length} 条笔记详情` });
}

// ----- feeds and content

function feedRoutes() {
  const toggle = (flagName, verb) => ({ db, body }) => {
    const refused = requireLogin(db);
    if (refused) return refused;
    if (text(body.feed_id).trim() === "") return fail("参数错误：feed_id");
    const undo = Boolean(body[flagName]);
    return ok({ feed_id: body.feed_id, [verb]: !undo }, { message: undo ? "已取消" : "操作成功" });
  };
  return [
    ["POST", "/v1/feeds/like", "success", toggle("unlike", "liked")],
    ["POST", "/v1/feeds/favorite", "success", toggle("unfavorite", "favorited")],
    ["POST", "/v1/content/preview", "success", ({ body }) => {
      const title = text(body.title);
      const content = text(body.content);
      const images = Array.isArray(body.images) ? body.images : [];
      const tags = Array.isArray(body.tags) ? body.tags : [];
      const warnings = [];
      if ([...title].length === 0) warnings.push("标题不能为空");
      if ([...title].length > 20) warnings.push("标题超过 20 字");
      if ([...content].length > 1000) warnings.push("正文超过 1000 字");
      if (images.length === 0) warnings.push("至少需要 1 张图片");
      if (images.length > 18) warnings.push("图片最多 18 张");
      if (tags.length > 10) warnings.push("话题最多 10 个");
      return ok({ title, content, images, tags, char_count: [...content].length, image_count: images.length, warnings, is_valid: warnings.length === 0 }, { message: "预览成功" });
    }],
    ["GET", "/v1/feeds/by-keyword", "success", ({ db, q }) => {
      const keyword = text(q("keyword")).trim();
      if (!keyword) return fail("关键词不能为空");
      const userIds = text(q("userIds")).split(",").map((id) => id.trim()).filter(Boolean);
      const limit = Math.max(0, Math.floor(toNumber(q("limit"), 20)));
      const candidates = [...db.notes.values(), ...[...db.bloggers.values()].flatMap((blogger) => blogger.notes)];
      const seen = new Set();
      const rows = candidates.filter((note) => {
        if (seen.has(note.note_id)) return false;
        seen.add(note.note_id);
        const matches = [note.search_keyword, note.title, note.description, listOf(note.tags).join(" ")].some((field) => text(field).includes(keyword));
        return matches && (userIds.length === 0 || userIds.includes(text(note.author_id)));
      });
      return ok(rows.sort((a, b) => b.like_count - a.like_count).slice(0, limit).map(clone));
    }],
  ];
}

// ----- account connection

function accountRoutes() {
  return [
    ["GET", "/v1/daemon/status", "code", ({ db }) => ok({ running: db.switches.daemonRunning, extensionConnected: db.switches.daemonRunning && db.switches.extensionConnected, version: "fake" })],
    ["GET", "/v1/login/open", "code", ({ db }) => requireBrowser(db) ?? ok({ opened: true }, { message: "已在浏览器中打开小红书登录页，请完成登录" })],
    ["GET", "/v1/login/status", "code", ({ db }) => ok({ isLoggedIn: db.switches.loggedIn })],
    ["GET", "/v1/logout", "code", ({ db }) => {
      db.switches.loggedIn = false;
      return ok({ isLoggedIn: false }, { message: "已断开连接" });
    }],
    ["GET", "/v1/account/info", "code", ({ db }) => requireLogin(db) ?? ok(clone(db.account))],
  ];
}

// ----- bloggers

function myBloggers(db) {
  return [...db.bloggers.values()].filter((blogger) => isMine(db, blogger));
}

function isMine(db, blogger) {
  return Boolean(blogger.is_self) || blogger.user_id === db.account.user_id || (db.tagLinks.get(blogger.user_id) ?? []).includes(MY_ACCOUNT_TAG.id);
}

function tagsOf(db, userId) {
  const ids = db.tagLinks.get(userId) ?? [];
  return db.tags.filter((tag) => ids.includes(tag.id)).map(tagRow);
}

const tagRow = (tag) => ({ id: tag.id, name: tag.name, color: tag.color, builtin: Boolean(tag.builtin) });

function feedOf(note) {
  return {
    id: note.note_id, noteId: note.note_id, title: note.title, cover: note.cover_url ?? "", type: note.content_type === "video" ? "video" : "normal",
    likes: note.like_count, collects: note.collect_count, comments: note.comment_count, shares: note.share_count, tags: listOf(note.tags),
    publishedAt: note.published_at ?? null, xsecToken: note.xsec_token ?? "",
  };
}

function profileOf(db, blogger) {
  return {
    userId: blogger.user_id, nickname: blogger.nickname, redId: blogger.red_id ?? "", avatar: blogger.avatar ?? "", ipLocation: blogger.ip_location ?? "",
    description: blogger.description ?? "", interactions: { follows: blogger.follows, fans: blogger.fans, likes: blogger.likes ?? blogger.interactions },
    noteCount: blogger.note_count, isSelf: isMine(db, blogger), feeds: blogger.notes.map(feedOf),
  };
}

function queriedRow(db, blogger) {
  return {
    user_id: blogger.user_id, nickname: blogger.nickname, avatar: blogger.avatar ?? "", red_id: blogger.red_id ?? "", description: blogger.description ?? "",
    ip_location: blogger.ip_location ?? "", fans: blogger.fans, follows: blogger.follows, interactions: blogger.interactions, note_count: blogger.note_count,
    top_feeds: [...blogger.notes].sort((a, b) => b.like_count - a.like_count).slice(0, 3).map((note) => ({ note_id: note.note_id, cover_url: note.cover_url ?? "", title: note.title, like_count: note.like_count })),
    is_self: isMine(db, blogger), last_queried_at: blogger.last_queried_at, queried_count: blogger.queried_count, tags: tagsOf(db, blogger.user_id),
  };
}

function generatedBlogger(userId) {
  const h = hashNumber(`blogger:${userId}`);
  const nickname = `博主${userId.slice(-4)}`;
  const blogger = {
    user_id: userId, nickname, red_id: String(90000000 + (h % 9999999)), avatar: `https://sns-avatar.example/${userId}.jpg`, description: "这个博主很懒", ip_location: "广东",
    fans: 500 + (h % 50000), follows: 50 + (h % 500), interactions: 2000 + (h % 200000), likes: 1500 + (h % 150000), is_self: false, queried_count: 0, last_queried_at: nowIso(), snapshots: [],
    notes: [],
  };
  blogger.note_count = 6 + (h % 10);
  blogger.notes = Array.from({ length: 6 }, (_, i) => ({ ...generatedNote(hexId(`bn:${userId}:${i}`), { keyword: "", author: blogger, index: i }), is_enriched: 0 }));
  return blogger;
}

function recordSnapshot(blogger) {
  const key = weekKey(realNow());
  const entry = { week_key: key, fans: blogger.fans, interactions: blogger.interactions };
  const at = blogger.snapshots.findIndex((row) => row.week_key === key);
  if (at >= 0) blogger.snapshots[at] = entry;
  else blogger.snapshots.push(entry);
}

function findBlogger(db, { userId, redId }) {
  if (userId && db.bloggers.has(userId)) return db.bloggers.get(userId);
  if (redId) return [...db.bloggers.values()].find((blogger) => text(blogger.red_id) === redId) ?? null;
  return null;
}

async function fetchProfile(ctx) {
  const { db, q, service } = ctx;
  const userId = text(q("userId")).trim();
  const redId = text(q("redId")).trim();
  // Asked for no one, the service answers the signed-in account's own profile.
  const own = text(db.account.user_id);
  if (!userId && !redId && db.switches.loggedIn && own) return fetchProfile({ ...ctx, q: (key) => (key === "userId" ? own : q(key)) });
  if (!userId && !redId) return fail("缺少 userId 或 redId");
  let blogger = findBlogger(db, { userId, redId });
  if (q("cache_only") === "true") return blogger ? ok(profileOf(db, blogger), { enrichedCount: 0 }) : fail("暂无该博主的缓存数据");
  const refused = requireBrowser(db);
  if (refused) return refused;
  if (!blogger) {
    if (!/^[0-9a-f]{24}$/i.test(userId)) return fail("未找到该博主");
    blogger = generatedBlogger(userId);
    db.bloggers.set(userId, blogger);
  } else if (q("refresh") === "true") {
    blogger.fans += Math.max(1, Math.round(blogger.fans * 0.01));
    blogger.interactions += Math.max(1, Math.round(blogger.interactions * 0.01));
  }
  blogger.queried_count = toNumber(blogger.queried_count) + 1;
  blogger.last_queried_at = nowIso();
  recordSnapshot(blogger);
  if (q("fullCount") === "true") {
    const target = Math.min(blogger.note_count, Math.max(0, Math.floor(toNumber(q("targetCount"), blogger.note_count))));
    for (let i = blogger.notes.length; i < target; i++) blogger.notes.push({ ...generatedNote(hexId(`bn:${blogger.user_id}:${i}`), { author: blogger, index: i }), is_enriched: 0 });
  }
  let enrichedCount = 0;
  if (q("enrich") === "true") {
    const limit = Math.floor(toNumber(q("enrichLimit"), Infinity));
    const pending = blogger.notes.filter((note) => Number(note.is_enriched) !== 1).slice(0, limit);
    const keyword = `profile:${blogger.user_id}`;
    service.emit(ctx, "collect-progress", { type: "batch_start", keyword, noteTotal: pending.length });
    for (const [index, note] of pending.entries()) {
      service.emit(ctx, "collect-progress", { type: "note_collecting", keyword, noteTotal: pending.length, noteIndex: index + 1 });
      await service.sleep(db.switches.stepMs);
      Object.assign(note, { is_enriched: 1, detail_fetched_at: nowIso() });
      enrichedCount += 1;
      service.emit(ctx, "collect-progress", { type: "note_collected", keyword, noteTotal: pending.length, noteIndex: index + 1, note: progressNote(note) });
    }
    service.emit(ctx, "collect-progress", { type: "batch_done", keyword, noteTotal: pending.length, totalCollected: enrichedCount });
  }
  return ok(profileOf(db, blogger), { enrichedCount, message: "获取成功" });
}

function progressNote(note) {
  return {
    note_id: note.note_id, title: note.title, cover_url: note.cover_url ?? "", likes: note.like_count, collects: note.collect_count,
    comments: note.comment_count, content_type: note.content_type, author_name: note.author_name ?? "",
  };
}

function enrichNotes(notes) {
  let total = 0;
  for (const note of notes) {
    if (Number(note.is_enriched) === 1) continue;
    Object.assign(note, { is_enriched: 1, detail_fetched_at: nowIso() });
    total += 1;
  }
  return total;
}

function bloggerRoutes() {
  return [
    ["GET", "/v1/user/profile", "success", fetchProfile],
    ["GET", "/v1/user/queried-list", "success", ({ db, q }) => {
      const { limit, offset } = paging({ q });
      const rows = [...db.bloggers.values()].sort((a, b) => text(b.last_queried_at).localeCompare(text(a.last_queried_at)));
      return ok(rows.slice(offset, offset + limit).map((blogger) => queriedRow(db, blogger)), { total: rows.length });
    }],
    ["GET", "/v1/user/:userId/snapshots", "success", ({ db, params, q }) => {
      const blogger = db.bloggers.get(params.userId);
      if (!blogger) return fail("未找到该博主");
      const limit = Math.max(0, Math.floor(toNumber(q("limit"), 52)));
      const rows = [...blogger.snapshots].sort((a, b) => a.week_key.localeCompare(b.week_key));
      const kept = limit === 0 ? [] : rows.slice(-limit);
      return ok(clone(kept), { total: kept.length });
    }],
    ["GET", "/v1/user/:userId/feed-snapshots", "success", ({ db, params, q }) => {
      const blogger = db.bloggers.get(params.userId);
      if (!blogger) return fail("未找到该博主");
      const weeks = Math.max(1, Math.min(52, Math.floor(toNumber(q("weeks"), 12))));
      if (blogger.feed_snapshots) return ok(clone(blogger.feed_snapshots));
      const map = {};
      for (const note of blogger.notes) {
        map[note.note_id] = Array.from({ length: Math.min(weeks, 4) }, (_, back) => {
          const share = 1 - 0.15 * back;
          return { week_key: weekKey(realNow() - back * WEEK_MS), ...countsOf(note, (value) => Math.round(value * share)) };
        }).reverse();
      }
      return ok(map);
    }],
    ["POST", "/v1/user/notes/enrich", "success", ({ db, body }) => {
      const refused = requireBrowser(db);
      if (refused) return refused;
      const note = findAnyNote(db, text(body.note_id));
      if (!note) return fail("笔记不存在");
      if (!text(body.xsec_token) && !text(note.xsec_token)) return fail("缺少 xsec_token");
      enrichNotes([note]);
      return ok({ note_id: note.note_id, tags: listOf(note.tags), like_count: note.like_count, collect_count: note.collect_count, comment_count: note.comment_count }, { message: "获取成功" });
    }],
    ["POST", "/v1/user/notes/batch-enrich", "success", ({ db }) => {
      const refused = requireBrowser(db);
      if (refused) return refused;
      const total = enrichNotes(myBloggers(db).flatMap((blogger) => blogger.notes));
      return ok({ total }, { message: total > 0 ? `已获取 ${total} 篇笔记详情` : "所有笔记已有详情" });
    }],
    ["POST", "/v1/user/profile/feeds/enrich", "success", ({ db, body }) => {
      const refused = requireBrowser(db);
      if (refused) return refused;
      const blogger = db.bloggers.get(text(body.userId));
      if (!blogger) return fail("未找到该博主");
      let notes = Array.isArray(body.noteIds) && body.noteIds.length > 0 ? blogger.notes.filter((note) => body.noteIds.map(text).includes(note.note_id)) : blogger.notes;
      notes = notes.filter((note) => Number(note.is_enriched) !== 1);
      if (body.limit !== undefined && body.limit !== null) notes = notes.slice(0, Math.max(0, Math.floor(toNumber(body.limit, notes.length))));
      const total = enrichNotes(notes);
      return ok({ total }, { message: total > 0 ? `已获取 ${total} 篇笔记详情` : "所有笔记已有详情" });
    }],
    ["DELETE", "/v1/user/profile/:userId", "success", ({ db, params }) => {
      const blogger = db.bloggers.get(params.userId);
      if (!blogger) return fail("未找到该博主");
      db.bloggers.delete(blogger.user_id);
      for (const note of blogger.notes) db.ces.delete(note.note_id);
      db.keywordMap = db.keywordMap.filter((row) => row.user_id !== blogger.user_id);
      db.tagLinks.delete(blogger.user_id);
      return ok({ user_id: blogger.user_id }, { message: "已删除" });
    }],
  ];
}

// ----- drop-down suggestions

const SUGGESTION_SUFFIXES = ["推荐", "教程", "平替", "测评", "怎么选", "新手", "避坑", "排行榜", "女生", "学生党", "小个子", "合集"];
const ALPHABET = "abcdefghijklmnopqrstuvwxyz".split("");

function suggestionWords(word, count) {
  const start = hashNumber(word) % SUGGESTION_SUFFIXES.length;
  return Array.from({ length: Math.min(count, SUGGESTION_SUFFIXES.length) }, (_, i) => `${word}${SUGGESTION_SUFFIXES[(start + i) % SUGGESTION_SUFFIXES.length]}`);
}

function highFrequency(words, root) {
  const counts = new Map();
  for (const word of words) {
    for (const suffix of SUGGESTION_SUFFIXES) if (word.slice(root.length).includes(suffix)) counts.set(suffix, (counts.get(suffix) ?? 0) + 1);
  }
  return [...counts].sort((a, b) => b[1] - a[1] || a[0].localeCompare(b[0])).slice(0, 10);
}

// Runs a suggestion collection in steps: each step finds the words under one parent word, stores
// the new ones and reports them on the suggestion-logs stream.
async function collectSuggestions(ctx, { keyword, mode, maxLevel = 1, maxPerLevel = 8, alphabet = false }) {
  const { service, db } = ctx;
  const root = text(keyword).trim();
  if (!root) return fail("关键词不能为空");
  const refused = requireBrowser(db);
  if (refused) return refused;
  return service.collect("suggestions", async (run) => {
    const log = (message) => service.emit(ctx, "suggestion-logs", message);
    const found = [];
    let added = 0;
    const store = (words, parent, level) => {
      let fresh = 0;
      words.forEach((suggestion, position) => {
        found.push(suggestion);
        if (db.suggestions.some((row) => row.root_keyword === root && row.suggestion === suggestion)) return;
        db.suggestions.push({ suggestion, parent_keyword: parent, root_keyword: root, position, level, collect_mode: mode, collected_at: nowIso() });
        fresh += 1;
      });
      added += fresh;
      touchRoot(db, root, level, nowIso());
      log({ text: `第 ${level} 层「${parent}」：找到 ${words.length} 个词，新增 ${fresh} 个`, data: { words, new: fresh, total: found.length, highFreqTop10: highFrequency(found, root) } });
    };
    log({ text: `开始采集「${root}」` });
    // A full collection names its stages as the real service does: the letter stage first
    // ("Phase 1 字母汤…", only when asked for), then the levels ("Phase 2 多层递归…"), and ends
    // with "组合采集完成".
    const full = mode === "full";
    const letters = async () => {
      if (!alphabet || run.stopped) return;
      if (full) log({ text: `Phase 1 字母汤扩展「${root}」…` });
      await service.sleep(db.switches.stepMs);
      if (!run.stopped) store(ALPHABET.map((letter) => `${root} ${letter}`), root, 1);
    };
    if (full) await letters();
    if (full && maxLevel > 0 && !run.stopped) log({ text: `Phase 2 多层递归挖掘，共 ${maxLevel} 层…` });
    let frontier = [root];
    for (let level = 1; level <= maxLevel && !run.stopped; level++) {
      const next = [];
      for (const parent of frontier) {
        await service.sleep(db.switches.stepMs);
        if (run.stopped) break;
        const words = suggestionWords(parent, maxPerLevel);
        store(words, parent, level);
        next.push(...words);
      }
      frontier = next.slice(0, maxPerLevel);
    }
    if (!full) await letters();
    const total = new Set(found).size;
    const last = run.stopped ? `采集已停止，共 ${total} 个词` : `${full ? "组合采集完成" : "采集完成"}，共 ${total} 个词`;
    log({ text: last, data: { words: [], new: 0, total, highFreqTop10: highFrequency(found, root) } });
    const rows = db.suggestions.filter((row) => row.root_keyword === root && found.includes(row.suggestion)).map(clone);
    return ok({ keyword: root, suggestions: rows, total, new: added, stopped: run.stopped, high_freq: highFrequency(found, root).map(([word, count]) => ({ word, count })) });
  });
}

function levelOptions(body) {
  const maxLevel = body.max_level === undefined ? 2 : body.max_level;
  const maxPerLevel = body.max_per_level === undefined ? 8 : body.max_per_level;
  if (!(Number.isInteger(maxLevel) && maxLevel >= 1 && maxLevel <= 5)) return { error: fail("参数错误：max_level") };
  if (!(Number.isInteger(maxPerLevel) && maxPerLevel >= 1 && maxPerLevel <= 20)) return { error: fail("参数错误：max_per_level") };
  return { maxLevel, maxPerLevel };
}

function suggestionRoutes() {
  return [
    ["POST", "/v1/suggestions/collect", "code", (ctx) => collectSuggestions(ctx, { keyword: ctx.body.keyword, mode: "single" })],
    ["POST", "/v1/suggestions/collect-deep", "code", (ctx) => {
      const { maxLevel, maxPerLevel, error } = levelOptions(ctx.body);
      return error ?? collectSuggestions(ctx, { keyword: ctx.body.keyword, mode: "deep", maxLevel, maxPerLevel });
    }],
    ["POST", "/v1/suggestions/collect-alphabet", "code", (ctx) => collectSuggestions(ctx, { keyword: ctx.body.keyword, mode: "alphabet", maxLevel: 0, alphabet: true })],
    ["POST", "/v1/suggestions/collect-full", "code", (ctx) => {
      const { maxLevel, maxPerLevel, error } = levelOptions(ctx.body);
      if (error) return error;
      const alphabetMode = ctx.body.alphabet_mode ?? "off";
      if (alphabetMode !== "off" && alphabetMode !== "full") return fail("参数错误：alphabet_mode");
      return collectSuggestions(ctx, { keyword: ctx.body.keyword, mode: "full", maxLevel, maxPerLevel, alphabet: alphabetMode === "full" });
    }],
    ["GET", "/v1/suggestions", "code", ({ db, q }) => {
      const root = q("root");
      const keyword = q("keyword");
      const byPosition = (a, b) => a.level - b.level || a.position - b.position;
      if (root !== undefined) return ok(db.suggestions.filter((row) => row.root_keyword === root).sort(byPosition).map(clone));
      if (keyword !== undefined) return ok(db.suggestions.filter((row) => row.parent_keyword === keyword).sort(byPosition).map(clone));
      const { limit, offset } = paging({ q }, { limit: 50, offset: 0 });
      const roots = [...db.roots.values()].filter((row) => row.count > 0).sort((a, b) => text(b.last_collected_at).localeCompare(text(a.last_collected_at)));
      return ok(roots.slice(offset, offset + limit).map(clone), { total: roots.length });
    }],
    ["DELETE", "/v1/suggestions/:keyword", "code", ({ db, params }) => {
      const before = db.suggestions.length;
      db.suggestions = db.suggestions.filter((row) => row.root_keyword !== params.keyword);
      db.roots.delete(params.keyword);
      const deleted = before - db.suggestions.length;
      return deleted > 0 ? ok({ deleted }, { message: "已删除" }) : fail("未找到该关键词的采集记录");
    }],
    ["POST", "/v1/suggestions/stop", "code", ({ service }) => ok({ stopped: service.stopCollect("suggestions") }, { message: "已停止" })],
    ["GET", "/v1/suggestions/status", "code", ({ db }) => ok({ collecting: db.switches.collecting })],
  ];
}

// ----- note search and collection

function searchPool(db, keyword, options = {}) {
  const stored = db.searchResults?.[keyword];
  let rows = Array.isArray(stored) ? stored.map((row) => normaliseNote(row)) : Array.from({ length: 10 }, (_, i) => generatedNote(hexId(`search:${keyword}:${i}`), { keyword, index: i }));
  const type = text(options.noteType).toLowerCase();
  if (type === "video") rows = rows.filter((note) => note.content_type === "video");
  else if (type === "image" || type === "normal") rows = rows.filter((note) => note.content_type !== "video");
  const sort = text(options.sort).toLowerCase();
  if (/like|popular|hot|最热/.test(sort)) rows.sort((a, b) => b.like_count - a.like_count);
  else if (/time|latest|new|最新/.test(sort)) rows.sort((a, b) => text(b.published_at).localeCompare(text(a.published_at)));
  return rows;
}

function feedRow(note) {
  return { ...clone(note), id: note.note_id, author_avatar: note.author_avatar ?? "" };
}

async function searchCollect(ctx) {
  const { service, db, body } = ctx;
  const keyword = text(body.keyword).trim();
  if (!keyword) return fail("关键词不能为空");
  const refused = requireBrowser(db);
  if (refused) return refused;
  const count = body.count === undefined ? 10 : body.count;
  if (!(Number.isInteger(count) && count >= 1 && count <= 150)) return fail("参数错误：count");
  const maxComments = Math.max(0, Math.floor(toNumber(body.maxComments, 0)));
  return service.collect("notes", async (run) => {
    const pool = searchPool(db, keyword, body);
    const picked = Array.from({ length: count }, (_, i) => pool[i] ?? generatedNote(hexId(`search:${keyword}:${i}`), { keyword, index: i }));
    const emit = (event) => service.emit(ctx, "collect-progress", { keyword, noteTotal: picked.length, ...event });
    const collected = [];
    emit({ type: "batch_start" });
    for (const [index, candidate] of picked.entries()) {
      await service.sleep(db.switches.stepMs);
      if (run.stopped) break;
      const noteIndex = index + 1;
      emit({ type: "note_collecting", noteIndex });
      if (db.notes.has(candidate.note_id)) {
        emit({ type: "note_skipped", noteIndex, note: progressNote(db.notes.get(candidate.note_id)) });
        continue;
      }
      const note = { ...candidate, search_keyword: keyword, crawled_at: nowIso(), is_enriched: 1 };
      if (maxComments > 0) {
        const comments = generatedComments(note.note_id, maxComments);
        note.top_comments = JSON.stringify(comments);
        emit({ type: "comment_page", noteIndex, commentNoteId: note.note_id, commentPage: 1, commentCollected: comments.length, commentTarget: maxComments, commentHasMore: false });
      }
      db.notes.set(note.note_id, note);
      collected.push(note);
      emit({ type: "note_collected", noteIndex, note: progressNote(note) });
    }
    emit({ type: "batch_done", totalCollected: collected.length });
    return ok({ keyword, total: collected.length, notes: collected.map(clone), stopped: run.stopped }, { message: run.stopped ? "采集已停止" : `采集完成，新增 ${collected.length} 篇` });
  });
}

function cesClassify(notes) {
  const score = (note) => toNumber(note.like_count) + toNumber(note.collect_count) + 4 * toNumber(note.comment_count) + 4 * toNumber(note.share_count);
  const scores = notes.map(score).sort((a, b) => a - b);
  const median = scores.length ? scores[Math.floor((scores.length - 1) / 2)] || 1 : 1;
  return notes.map((note) => {
    const total = score(note);
    const ratio = total / median;
    const tier = ratio >= 3 ? "S" : ratio >= 1.5 ? "A" : ratio >= 0.7 ? "B" : "C";
    const archetype = tier === "S" ? "爆款" : tier === "A" ? "潜力款" : tier === "B" ? "稳定款" : toNumber(note.collect_count) < toNumber(note.like_count) * 0.1 ? "暗坑款" : "流量不足款";
    return { note_id: note.note_id, title: note.title, ces_tier: tier, archetype, ces_total: total, ...countsOf(note), classified_at: nowIso() };
  });
}

function noteRoutes() {
  return [
    ["POST", "/v1/notes/search-feeds", "code", async (ctx) => {
      const { db, body, service } = ctx;
      const keyword = text(body.keyword).trim();
      if (!keyword) return fail("关键词不能为空");
      const refused = requireBrowser(db);
      if (refused) return refused;
      const pool = searchPool(db, keyword, body);
      // The real service streams every note it finds while it reads the search page, one a step.
      for (const [index, note] of pool.entries()) {
        await service.sleep(db.switches.stepMs);
        service.emit(ctx, "collect-progress", { type: "note_collected", keyword, noteTotal: pool.length, noteIndex: index + 1, note: progressNote(note) });
      }
      await service.sleep(db.switches.stepMs);
      const feeds = pool.map(feedRow);
      const tagSearch = [keyword, `${keyword}推荐`, `${keyword}教程`].map((tag, i) => ({ tag, count: 1000 - i * 250 }));
      return ok({ keyword, total: feeds.length, feeds, tagSearch });
    }],
    ["POST", "/v1/notes/search-collect", "code", searchCollect],
    ["POST", "/v1/notes/collect-by-url", "code", ({ db, body }) => {
      const refused = requireBrowser(db);
      if (refused) return refused;
      const noteId = noteIdFromUrl(body.url);
      if (!noteId) return fail("无法识别的小红书笔记链接");
      const comments = generatedComments(noteId, Math.max(0, Math.floor(toNumber(body.maxComments, 0))));
      const note = db.notes.get(noteId) ?? generatedNote(noteId);
      if (comments.length > 0) note.top_comments = JSON.stringify(comments);
      note.crawled_at = nowIso();
      db.notes.set(noteId, note);
      return ok({ note: clone(note), comments });
    }],
    ["POST", "/v1/notes/stop", "code", ({ service }) => ok({ stopped: service.stopCollect("notes") }, { message: "已停止" })],
    ["GET", "/v1/notes/ces", "code", ({ db, q }) => {
      const userId = q("user_id");
      const archetype = q("archetype");
      const tier = q("tier");
      const limit = Math.max(0, Math.floor(toNumber(q("limit"), 100)));
      const rows = [...db.ces.values()].filter((row) => (!userId || row.user_id === userId) && (!archetype || row.archetype === archetype) && (!tier || row.ces_tier === tier));
      return ok(rows.sort((a, b) => b.ces_total - a.ces_total).slice(0, limit).map(clone));
    }],
    ["POST", "/v1/notes/ces/recompute", "code", ({ db, body }) => {
      const userId = text(body.user_id).trim();
      if (!userId) return fail("参数错误：user_id");
      const blogger = db.bloggers.get(userId);
      const rows = blogger ? cesClassify(blogger.notes) : [];
      for (const row of rows) db.ces.set(row.note_id, { ...row, user_id: userId });
      return ok({ classified_count: rows.length });
    }],
  ];
}

// ----- blogger-keyword map

function keywordMapRoutes() {
  return [
    ["POST", "/v1/blogger-keyword-map/upsert", "code", ({ db, body }) => {
      if (!Array.isArray(body.entries)) return fail("entries 必须是列表");
      let written = 0;
      for (const entry of body.entries) {
        const userId = text(entry?.userId).trim();
        const keyword = text(entry?.keyword).trim();
        if (!userId || !keyword) continue;
        const row = db.keywordMap.find((link) => link.user_id === userId && link.keyword === keyword);
        const fields = { match_count: Math.max(0, Math.floor(toNumber(entry.matchCount, 1))), last_seen_at: nowIso() };
        if (entry.nickname !== undefined) fields.nickname = entry.nickname;
        if (entry.avatar !== undefined) fields.avatar = entry.avatar;
        if (row) Object.assign(row, fields);
        else db.keywordMap.push({ user_id: userId, keyword, nickname: "", avatar: "", ...fields });
        written += 1;
      }
      return ok({ written });
    }],
    ["GET", "/v1/blogger-keyword-map/by-keyword", "code", ({ db, q }) => {
      const keyword = text(q("keyword"));
      const bloggers = db.keywordMap.filter((row) => row.keyword === keyword).sort((a, b) => b.match_count - a.match_count).map((row) => {
        const blogger = db.bloggers.get(row.user_id);
        return { ...(blogger ? queriedRow(db, blogger) : {}), user_id: row.user_id, nickname: row.nickname || blogger?.nickname || "", avatar: row.avatar || blogger?.avatar || "", match_count: row.match_count };
      });
      return ok({ keyword, bloggers });
    }],
    ["GET", "/v1/blogger-keyword-map/by-blogger", "code", ({ db, q }) => {
      const userId = text(q("user_id"));
      const keywords = db.keywordMap.filter((row) => row.user_id === userId).sort((a, b) => b.match_count - a.match_count).map((row) => ({ keyword: row.keyword, match_count: row.match_count }));
      return ok({ user_id: userId, keywords });
    }],
    ["GET", "/v1/blogger-keyword-map/history", "code", ({ db }) => {
      const byKeyword = new Map();
      for (const row of db.keywordMap) {
        const entry = byKeyword.get(row.keyword) ?? { keyword: row.keyword, blogger_count: 0, total_matches: 0, last_seen_at: row.last_seen_at };
        entry.blogger_count += 1;
        entry.total_matches += row.match_count;
        if (text(row.last_seen_at) > text(entry.last_seen_at)) entry.last_seen_at = row.last_seen_at;
        byKeyword.set(row.keyword, entry);
      }
      return ok({ history: [...byKeyword.values()].sort((a, b) => text(b.last_seen_at).localeCompare(text(a.last_seen_at))) });
    }],
    ["DELETE", "/v1/blogger-keyword-map/:keyword", "code", ({ db, params }) => {
      const before = db.keywordMap.length;
      db.keywordMap = db.keywordMap.filter((row) => row.keyword !== params.keyword);
      return ok({ deleted: before - db.keywordMap.length });
    }],
  ];
}

// ----- track reports and supply statistics

function supplyStats(db, keyword) {
  const notes = [...db.notes.values()].filter((note) => text(note.search_keyword) === keyword || text(note.title).includes(keyword));
  const count = notes.length;
  const avg = (key) => (count ? Math.round(notes.reduce((total, note) => total + toNumber(note[key]), 0) / count) : 0);
  const max = (key) => notes.reduce((top, note) => Math.max(top, toNumber(note[key])), 0);
  const authors = new Map();
  for (const note of notes) authors.set(text(note.author_name), (authors.get(text(note.author_name)) ?? 0) + 1);
  const tags = new Map();
  for (const note of notes) for (const tag of listOf(note.tags)) tags.set(text(tag).trim(), (tags.get(text(tag).trim()) ?? 0) + 1);
  const ranked = (map) => [...map].sort((a, b) => b[1] - a[1] || a[0].localeCompare(b[0]));
  const topAuthors = ranked(authors).slice(0, 5);
  const weekAgo = new RealDate(realNow() - WEEK_MS).toISOString();
  return {
    keyword, note_count: count, avg_likes: avg("like_count"), avg_collects: avg("collect_count"), avg_comments: avg("comment_count"), avg_shares: avg("share_count"),
    max_likes: max("like_count"), max_collects: max("collect_count"), max_comments: max("comment_count"),
    top_authors: JSON.stringify(topAuthors.map(([name]) => name)), top_tags: JSON.stringify(ranked(tags).slice(0, 10).map(([name]) => name)),
    unique_author_count: authors.size, recent_7d_count: notes.filter((note) => text(note.published_at ?? note.crawled_at) >= weekAgo).length,
    top_account_ratio: count ? Number((topAuthors.slice(0, 3).reduce((total, [, n]) => total + n, 0) / count).toFixed(2)) : 0,
  };
}

function storedReportRoutes(base, rows, { validate, build, kindName }) {
  const find = (db, id) => rows(db).find((row) => row.id === idOf(id));
  return [
    ["POST", base, "success", ({ db, body }) => {
      const problem = validate(body);
      if (problem) return fail(problem);
      const report = { id: nextId(db, kindName), ...build(body), synced_to_profile: 0, created_at: nowIso() };
      rows(db).push(report);
      return ok({ id: report.id }, { id: report.id, message: "已保存" });
    }],
    ["GET", base, "success", ({ db, q }) => {
      const limit = Math.max(0, Math.floor(toNumber(q("limit"), 20)));
      const reports = [...rows(db)].sort((a, b) => text(b.created_at).localeCompare(text(a.created_at)) || b.id - a.id).slice(0, limit).map(clone);
      return ok(reports, { reports, total: rows(db).length });
    }],
    ["GET", `${base}/:id`, "success", ({ db, params }) => {
      const report = find(db, params.id);
      return report ? ok(clone(report), { report: clone(report) }) : fail("报告不存在");
    }],
    ["DELETE", `${base}/:id`, "success", ({ db, params }) => {
      const report = find(db, params.id);
      if (!report) return fail("报告不存在");
      rows(db).splice(rows(db).indexOf(report), 1);
      return ok(undefined, { message: "已删除" });
    }],
  ];
}

function trackRoutes() {
  return [
    ["GET", "/v1/track/supply-stats", "code", ({ db, q }) => {
      const keywords = text(q("keywords")).split(/[,，]/).map((word) => word.trim()).filter(Boolean);
      if (keywords.length === 0) return fail("关键词不能为空");
      const stats = keywords.map((keyword) => supplyStats(db, keyword));
      const comments = keywords.map((keyword) => ({
        keyword,
        comments: [...db.notes.values()].filter((note) => text(note.search_keyword) === keyword).flatMap((note) => parseJsonMaybe(note.top_comments, []))
          .filter((comment) => isObject(comment)).map((comment) => ({ content: text(comment.content), likes: toNumber(comment.like_count) })),
      }));
      return ok({ stats, comments });
    }],
    ...storedReportRoutes("/v1/track/reports", (db) => db.trackReports, {
      kindName: "trackReport",
      validate: (body) => (listOf(body.keywords).length === 0 && text(body.keywords).trim() === "" ? "缺少关键词" : null),
      build: (body) => ({ title: text(body.title), keywords: Array.isArray(body.keywords) ? body.keywords.join(",") : text(body.keywords), report_data: body.reportData ?? null, summary: text(body.summary) }),
    }),
    ["POST", "/v1/track/reports/:id/sync", "success", ({ db, params }) => {
      const report = db.trackReports.find((row) => row.id === idOf(params.id));
      if (!report) return fail("报告不存在");
      report.synced_to_profile = 1;
      return ok({ id: report.id, synced_to_profile: 1 }, { message: "已同步" });
    }],
  ];
}

// ----- keyword analyses, blogger profiles, benchmark reports

function keywordAnalysisRoutes() {
  const latestOf = (db, keyword) => db.keywordAnalyses.filter((row) => row.parent_keyword === keyword).sort((a, b) => text(b.analyzed_at).localeCompare(text(a.analyzed_at)) || b.id - a.id)[0];
  return [
    ["POST", "/v1/keyword/analysis/save", "success", ({ db, body }) => {
      const keyword = text(body.keyword).trim();
      if (!keyword) return fail("关键词不能为空");
      if (body.analysis === undefined || body.analysis === null) return fail("缺少分析内容");
      const time = nowIso();
      const record = { id: nextId(db, "analysis"), parent_keyword: keyword, analysis: body.analysis, analyzed_at: time, created_at: time };
      db.keywordAnalyses.push(record);
      return ok({ id: record.id }, { message: "已保存" });
    }],
    ["GET", "/v1/keyword/analysis/latest", "success", ({ db, q }) => {
      const record = latestOf(db, text(q("keyword")));
      return record ? ok(clone(record)) : fail("暂无分析记录");
    }],
    ["GET", "/v1/keyword/analysis/list", "success", ({ db }) => {
      const labels = [...new Set(db.keywordAnalyses.map((row) => row.parent_keyword))];
      const rows = labels.map((label) => latestOf(db, label)).sort((a, b) => text(b.analyzed_at).localeCompare(text(a.analyzed_at)));
      return ok(rows.map(clone));
    }],
    ["DELETE", "/v1/keyword/analysis/:keyword", "success", ({ db, params }) => {
      const before = db.keywordAnalyses.length;
      db.keywordAnalyses = db.keywordAnalyses.filter((row) => row.parent_keyword !== params.keyword);
      return before === db.keywordAnalyses.length ? fail("暂无分析记录") : ok({ deleted: before - db.keywordAnalyses.length }, { message: "已删除" });
    }],
  ];
}

function bloggerProfileRoutes() {
  const idsOf = (body) => (Array.isArray(body.user_ids) ? body.user_ids.map(text) : null);
  return [
    ["POST", "/v1/blogger-profile/save", "code", ({ db, body }) => {
      const userId = text(body.user_id).trim();
      if (!userId) return fail("参数错误：user_id");
      if (body.profile_data === undefined || body.profile_data === null) return fail("缺少画像内容");
      const known = db.bloggerProfiles.get(userId);
      db.bloggerProfiles.set(userId, {
        ...known, user_id: userId, nickname: text(body.nickname), profile: body.profile_data, analyzed_at: nowIso(),
        note_count_at_analysis: toNumber(body.note_count_at_analysis), last_error: null, last_error_at: null,
      });
      return ok({ user_id: userId }, { message: "已保存" });
    }],
    ["POST", "/v1/blogger-profile/batch", "code", ({ db, body }) => {
      const ids = idsOf(body);
      if (!ids) return fail("user_ids 必须是列表");
      return ok(ids.map((id) => db.bloggerProfiles.get(id)).filter((row) => row && row.profile !== undefined && row.profile !== null).map(clone));
    }],
    ["POST", "/v1/blogger-profile/batch-status", "code", ({ db, body }) => {
      const ids = idsOf(body);
      if (!ids) return fail("user_ids 必须是列表");
      return ok(ids.map((id) => {
        const row = db.bloggerProfiles.get(id);
        return { user_id: id, has_profile: Boolean(row && row.profile !== undefined && row.profile !== null), analyzed_at: row?.analyzed_at ?? null, last_error: row?.last_error ?? null, last_error_at: row?.last_error_at ?? null };
      }));
    }],
    ["POST", "/v1/blogger-profile/save-error", "code", ({ db, body }) => {
      const userId = text(body.user_id).trim();
      if (!userId) return fail("参数错误：user_id");
      const row = db.bloggerProfiles.get(userId) ?? { user_id: userId, profile: null, analyzed_at: null, note_count_at_analysis: 0 };
      Object.assign(row, { nickname: text(body.nickname) || row.nickname || "", last_error: text(body.error), last_error_at: nowIso() });
      db.bloggerProfiles.set(userId, row);
      return ok({ user_id: userId });
    }],
    ["GET", "/v1/blogger-profile/:userId", "code", ({ db, params }) => {
      const row = db.bloggerProfiles.get(params.userId);
      return row && row.profile !== null && row.profile !== undefined ? ok(clone(row)) : ok(undefined, { message: "暂无画像" });
    }],
  ];
}

function benchmarkRoutes() {
  return storedReportRoutes("/v1/benchmark/reports", (db) => db.benchmarkReports, {
    kindName: "benchmark",
    validate: (body) => {
      const ids = parseJsonMaybe(body.bloggerIds, null);
      return Array.isArray(ids) && ids.length > 0 ? null : "缺少对比博主";
    },
    build: (body) => ({ blogger_ids: jsonText(body.bloggerIds), blogger_names: jsonText(body.bloggerNames ?? []), report_data: body.reportData ?? null, summary: text(body.summary) }),
  });
}

// ----- blogger tags

const HEX_COLOUR = /^#(?:[0-9a-f]{3}|[0-9a-f]{6})$/i;

function tagRoutes() {
  const findTag = (db, id) => db.tags.find((tag) => tag.id === idOf(id));
  return [
    ["GET", "/v1/blogger-tags/defs", "code", ({ db }) => ok({ tags: db.tags.map((tag) => ({ ...tagRow(tag), blogger_count: [...db.tagLinks.values()].filter((ids) => ids.includes(tag.id)).length })) })],
    ["POST", "/v1/blogger-tags/defs", "code", ({ db, body }) => {
      const name = text(body.name).trim();
      if (!name) return fail("标签名不能为空");
      if ([...name].length > 20) return fail("标签名最多 20 个字");
      const color = body.color === undefined ? "#8b5cf6" : body.color;
      if (!HEX_COLOUR.test(text(color))) return fail("颜色格式无效");
      if (db.tags.some((tag) => tag.name === name)) return fail("标签已存在");
      const tag = { id: nextId(db, "tag"), name, color, builtin: false, created_at: nowIso() };
      db.tags.push(tag);
      return ok({ tag: tagRow(tag) });
    }],
    ["PATCH", "/v1/blogger-tags/defs/:id", "code", ({ db, params, body }) => {
      const tag = findTag(db, params.id);
      if (!tag) return fail("标签不存在");
      const name = body.name === undefined ? tag.name : text(body.name).trim();
      if (tag.builtin && name !== tag.name) return fail("内置标签不能重命名");
      if (!name) return fail("标签名不能为空");
      if (db.tags.some((other) => other !== tag && other.name === name)) return fail("标签已存在");
      if (body.color !== undefined && !HEX_COLOUR.test(text(body.color))) return fail("颜色格式无效");
      tag.name = name;
      if (body.color !== undefined) tag.color = body.color;
      return ok({ tag: tagRow(tag) });
    }],
    ["DELETE", "/v1/blogger-tags/defs/:id", "code", ({ db, params }) => {
      const tag = findTag(db, params.id);
      if (!tag) return fail("标签不存在");
      if (tag.builtin) return fail("内置标签不能删除");
      db.tags.splice(db.tags.indexOf(tag), 1);
      for (const [userId, ids] of db.tagLinks) db.tagLinks.set(userId, ids.filter((id) => id !== tag.id));
      return ok({ id: tag.id }, { message: "已删除" });
    }],
    ["POST", "/v1/blogger-tags/set", "code", ({ db, body }) => {
      const userId = text(body.user_id).trim();
      if (!userId) return fail("参数错误：user_id");
      if (!Array.isArray(body.tag_ids)) return fail("tag_ids 必须是列表");
      const ids = [...new Set(body.tag_ids.map((id) => idOf(id)))];
      if (ids.some((id) => id === null || !db.tags.some((tag) => tag.id === id))) return fail("标签不存在");
      db.tagLinks.set(userId, ids);
      return ok({ user_id: userId, tags: tagsOf(db, userId) });
    }],
  ];
}

// ----- selection directions and topics

const TOPIC_STATUSES = ["in_progress", "draft", "published", "ignored"];
const TOPIC_JSON_KEYS = ["why", "how", "what", "know", "reference_notes", "sources", "history"];
const TOPIC_PLAIN_KEYS = ["title", "subtitle", "status", "direction_id", "thinking_trace", "schedule", "operation_strategy"];

function publishedRow(row) {
  const { snapshots, ...rest } = row;
  const latest = Object.fromEntries(Object.entries({ ...countsOf(row), view_count: row.view_count }).map(([key, value]) => [`latest_${key}`, value]));
  return { ...clone(rest), ...latest, snapshot_count: snapshots?.length ?? 0 };
}

function topicRow(db, topic) {
  const { draft_ids: draftIds, ...rest } = topic;
  const drafts = draftIds.map((id) => db.drafts.get(id)).filter(Boolean);
  const published = db.publishedNotes.filter((row) => row.topic_id === topic.id || draftIds.includes(row.draft_id));
  return {
    ...clone(rest), draft_count: drafts.length, published_count: published.length,
    latest_draft_updated_at: drafts.map((draft) => text(draft.updated_at)).sort().pop() ?? null,
  };
}

function publishedOfDirection(db, directionId) {
  const topicIds = db.topics.filter((topic) => topic.direction_id === directionId).map((topic) => topic.id);
  return db.publishedNotes.filter((row) => row.direction_id === directionId || topicIds.includes(row.topic_id));
}

function performanceOf(rows) {
  const sum = (key) => rows.reduce((total, row) => total + toNumber(row[key]), 0);
  return {
    publishedNoteCount: rows.length, totalLikes: sum("like_count"), totalCollects: sum("collect_count"), totalComments: sum("comment_count"), totalShares: sum("share_count"), totalViews: sum("view_count"),
    lastSyncedAt: rows.map((row) => text(row.last_synced_at)).filter(Boolean).sort().pop() ?? "",
  };
}

// The topic fields of a create or patch body; a failure result for the first bad one.
function topicChanges(db, body) {
  const changes = {};
  for (const key of TOPIC_JSON_KEYS) if (body[key] !== undefined) changes[key] = jsonText(body[key]);
  for (const key of TOPIC_PLAIN_KEYS) if (body[key] !== undefined) changes[key] = body[key];
  if ("title" in changes && text(changes.title).trim() === "") return { error: fail("标题不能为空") };
  if ("status" in changes && !TOPIC_STATUSES.includes(changes.status)) return { error: fail("参数错误：status") };
  if ("direction_id" in changes && changes.direction_id !== null) {
    const id = idOf(changes.direction_id);
    if (id === null || !db.directions.some((direction) => direction.id === id)) return { error: fail("方向不存在") };
    changes.direction_id = id;
  }
  return { changes };
}

function withTopic(handler) {
  return (ctx) => {
    const id = idOf(ctx.params.id);
    if (id === null) return fail("无效的选题 id");
    const topic = ctx.db.topics.find((row) => row.id === id);
    return topic ? handler(ctx, topic) : fail("选题不存在");
  };
}

function withDirection(handler) {
  return (ctx) => {
    const id = idOf(ctx.params.id);
    if (id === null) return fail("无效的方向 id");
    const direction = ctx.db.directions.find((row) => row.id === id);
    return direction ? handler(ctx, direction) : fail("方向不存在");
  };
}

function changeTopic(topic, changes) {
  Object.assign(topic, changes, { updated_at: nowIso() });
}

function selectionRoutes() {
  const draftList = (db, topic) => topic.draft_ids.map((id) => db.drafts.get(id)).filter(Boolean).map(draftRow);
  const bindOne = (bind) => withTopic(({ db, body }, topic) => {
    const draftId = idOf(body.draft_id);
    if (draftId === null) return fail("参数错误：draft_id");
    if (bind && !db.drafts.has(draftId)) return fail("草稿不存在");
    if (bind && !topic.draft_ids.includes(draftId)) topic.draft_ids.push(draftId);
    if (!bind) topic.draft_ids = topic.draft_ids.filter((id) => id !== draftId);
    topic.updated_at = nowIso();
    return ok({ drafts: draftList(db, topic) }, { message: bind ? "已绑定" : "已解绑" });
  });
  return [
    ["GET", "/v1/selection-directions", "code", ({ db, q }) => {
      const status = text(q("status")) || "active";
      return ok({ directions: db.directions.filter((row) => status === "all" || row.status === status).map(clone) });
    }],
    ["POST", "/v1/selection-directions", "code", ({ db, body }) => {
      const title = text(body.title ?? body.name).trim();
      if (!title) return fail("方向名称不能为空");
      const time = nowIso();
      const direction = { id: nextId(db, "direction"), title, positioning: text(body.positioning), status: body.status === "archived" ? "archived" : "active", created_at: time, updated_at: time };
      db.directions.push(direction);
      return ok({ direction: clone(direction) });
    }],
    ["GET", "/v1/selection-directions/:id", "code", withDirection(({ db }, direction) => {
      const topicCount = db.topics.filter((topic) => topic.direction_id === direction.id).length;
      return ok({ direction: clone(direction), performance: { ...performanceOf(publishedOfDirection(db, direction.id)), topicCount } });
    })],
    ["PATCH", "/v1/selection-directions/:id", "code", withDirection(({ body }, direction) => {
      if (body.title !== undefined && text(body.title).trim() === "") return fail("方向名称不能为空");
      if (body.status !== undefined && body.status !== "active" && body.status !== "archived") return fail("参数错误：status");
      for (const key of ["title", "positioning", "status"]) if (body[key] !== undefined) direction[key] = body[key];
      direction.updated_at = nowIso();
      return ok({ direction: clone(direction) });
    })],
    ["DELETE", "/v1/selection-directions/:id", "code", withDirection(({ db }, direction) => {
      db.directions.splice(db.directions.indexOf(direction), 1);
      for (const topic of db.topics) if (topic.direction_id === direction.id) topic.direction_id = null;
      return ok(undefined, { message: "已删除" });
    })],
    ["GET", "/v1/selection-directions/:id/published", "code", withDirection(({ db }, direction) => ok({ notes: publishedOfDirection(db, direction.id).map(publishedRow) }))],

    ["GET", "/v1/selection-topics", "code", ({ db, q }) => {
      let rows = [...db.topics];
      const direction = q("direction_id");
      if (direction === "null") rows = rows.filter((topic) => topic.direction_id === null);
      else if (direction !== undefined) rows = rows.filter((topic) => topic.direction_id === idOf(direction));
      const statuses = text(q("status")).split(",").map((status) => status.trim()).filter(Boolean);
      if (statuses.length > 0 && !statuses.includes("all")) rows = rows.filter((topic) => statuses.includes(topic.status));
      rows.sort((a, b) => text(b.created_at).localeCompare(text(a.created_at)) || b.id - a.id);
      const total = rows.length;
      const offset = Math.max(0, Math.floor(toNumber(q("offset"), 0)));
      const limit = q("limit") === undefined ? rows.length : Math.max(0, Math.floor(toNumber(q("limit"), rows.length)));
      return ok({ topics: rows.slice(offset, offset + limit).map((topic) => topicRow(db, topic)), total });
    }],
    ["POST", "/v1/selection-topics", "code", ({ db, body }) => {
      const { changes, error } = topicChanges(db, { status: "draft", ...body, title: body.title ?? "" });
      if (error) return error;
      const topic = normaliseTopic({ id: nextId(db, "topic"), ...changes, created_at: nowIso() });
      db.topics.push(topic);
      return ok({ topic: topicRow(db, topic) });
    }],
    ["GET", "/v1/selection-topics/:id", "code", withTopic(({ db }, topic) => {
      const published = db.publishedNotes.filter((row) => row.topic_id === topic.id || topic.draft_ids.includes(row.draft_id));
      return ok({ topic: topicRow(db, topic), drafts: draftList(db, topic), publishedNotes: published.map(publishedRow) });
    })],
    ["PATCH", "/v1/selection-topics/:id", "code", withTopic(({ db, body }, topic) => {
      const { changes, error } = topicChanges(db, body);
      if (error) return error;
      changeTopic(topic, changes);
      return ok({ topic: topicRow(db, topic) });
    })],
    ["DELETE", "/v1/selection-topics/:id", "code", withTopic(({ db }, topic) => {
      db.topics.splice(db.topics.indexOf(topic), 1);
      for (const row of db.publishedNotes) if (row.topic_id === topic.id) row.topic_id = null;
      return ok(undefined, { message: "已删除" });
    })],
    ["POST", "/v1/selection-topics/:id/history", "code", withTopic(({ db, body }, topic) => {
      if (text(body.action).trim() === "") return fail("参数错误：action");
      const history = parseJsonMaybe(topic.history, []);
      const list = Array.isArray(history) ? history : [];
      list.push({ at: body.at ?? nowIso(), by: body.by === "user" ? "user" : "ai", action: body.action, summary: text(body.summary), ...(body.diff !== undefined && { diff: body.diff }) });
      changeTopic(topic, { history: JSON.stringify(list) });
      return ok({ topic: topicRow(db, topic) });
    })],
    ["POST", "/v1/selection-topics/:id/status", "code", withTopic(({ db, body }, topic) => {
      if (!TOPIC_STATUSES.includes(body.status)) return fail("参数错误：status");
      changeTopic(topic, { status: body.status });
      return ok({ topic: topicRow(db, topic) });
    })],
    ["POST", "/v1/selection-topics/:id/direction", "code", withTopic(({ db, body }, topic) => {
      if (!("direction_id" in body)) return fail("参数错误：direction_id");
      const { changes, error } = topicChanges(db, { direction_id: body.direction_id });
      if (error) return error;
      changeTopic(topic, changes);
      return ok({ topic: topicRow(db, topic) });
    })],
    ["POST", "/v1/selection-topics/:id/bind-draft", "code", bindOne(true)],
    ["POST", "/v1/selection-topics/:id/unbind-draft", "code", bindOne(false)],
  ];
}

// ----- published notes, account sync settings

function stageOf(publishedAt) {
  const hours = (realNow() - new RealDate(publishedAt).getTime()) / 3600000;
  if (!(hours >= 0)) return "24h";
  return hours < 24 ? "24h" : hours < 72 ? "72h" : hours < 168 ? "7d" : "30d";
}

function syncConfigRows(db) {
  const rows = new Map();
  for (const blogger of myBloggers(db)) rows.set(blogger.user_id, { user_id: blogger.user_id, nickname: blogger.nickname, sync_interval_hours: 72, last_sync_at: null });
  for (const [userId, config] of db.syncConfigs) rows.set(userId, { ...rows.get(userId), ...config });
  return [...rows.values()].map(clone);
}

function publishedRoutes() {
  return [
    ["POST", "/v1/published-notes/sync", "code", ({ db, body }) => {
      const refused = requireLogin(db);
      if (refused) return refused;
      const userId = text(body.user_id).trim();
      if (!userId) return fail("参数错误：user_id");
      const limit = body.limit === undefined ? 50 : body.limit;
      if (!(Number.isInteger(limit) && limit >= 1 && limit <= 500)) return fail("参数错误：limit");
      const started = realNow();
      const notes = (db.bloggers.get(userId)?.notes ?? []).slice(0, limit);
      for (const note of notes) {
        let row = db.publishedNotes.find((published) => published.note_id === note.note_id);
        if (!row) {
          row = {
            id: nextId(db, "published"), note_id: note.note_id, draft_id: null, topic_id: null, direction_id: null, user_id: userId, title: note.title,
            cover: note.cover_url ?? "", note_url: `https://www.xiaohongshu.com/explore/${note.note_id}`, view_count: 0, published_at: note.published_at ?? nowIso(), snapshots: [],
          };
          db.publishedNotes.push(row);
        }
        Object.assign(row, countsOf(note), { last_synced_at: nowIso() });
      }
      const config = db.syncConfigs.get(userId) ?? { user_id: userId, sync_interval_hours: 72 };
      db.syncConfigs.set(userId, { ...config, last_sync_at: nowIso() });
      return ok({ synced: notes.length, durationMs: realNow() - started }, { message: notes.length > 0 ? `已同步 ${notes.length} 篇笔记` : "没有可同步的笔记" });
    }],
    ["POST", "/v1/published-notes/:noteId/refresh", "success", ({ db, params }) => {
      const refused = requireBrowser(db);
      if (refused) return refused;
      const row = db.publishedNotes.find((published) => published.note_id === params.noteId || published.id === idOf(params.noteId));
      if (!row) return fail("未找到已发布笔记");
      // Every fresh look at a published note finds it a little more popular.
      const grow = (value) => toNumber(value) + Math.max(1, Math.round(toNumber(value) * 0.02));
      Object.assign(row, countsOf(row, grow), { view_count: grow(row.view_count), last_synced_at: nowIso() });
      const snapshot = { id: row.snapshots.length + 1, snapshot_at: nowIso(), ...countsOf(row), view_count: row.view_count };
      row.snapshots.push(snapshot);
      return ok({
        publishedNoteId: row.id, snapshotId: snapshot.id, noteId: row.note_id, like_count: row.like_count, collect_count: row.collect_count, comment_count: row.comment_count,
        share_count: row.share_count, view_count: row.view_count, snapshotAt: snapshot.snapshot_at, stage: stageOf(row.published_at),
      }, { message: "已同步" });
    }],
    ["GET", "/v1/my-account/sync-config", "code", ({ db }) => ok({ configs: syncConfigRows(db) })],
    ["PUT", "/v1/my-account/sync-config", "code", ({ db, body }) => {
      const userId = text(body.user_id).trim();
      if (!userId) return fail("参数错误：user_id");
      const hours = body.sync_interval_hours;
      if (!(Number.isInteger(hours) && hours >= 0 && hours <= 24 * 365)) return fail("参数错误：sync_interval_hours");
      const known = syncConfigRows(db).find((row) => row.user_id === userId) ?? { user_id: userId, last_sync_at: null };
      db.syncConfigs.set(userId, { ...known, sync_interval_hours: hours });
      return ok({ config: { ...known, sync_interval_hours: hours } }, { message: "已保存" });
    }],
  ];
}

// ---------------------------------------------------------------------------------------------
// Listening

function listenOn(server, port, host) {
  return new Promise((resolve, reject) => {
    const onError = (error) => {
      server.off("listening", onListening);
      reject(error);
    };
    const onListening = () => {
      server.off("error", onError);
      resolve(server.address().port);
    };
    server.once("error", onError);
    server.once("listening", onListening);
    server.listen({ port, host, exclusive: true });
  });
}

function closeServer(server) {
  return new Promise((resolve) => {
    if (!server.listening) return resolve();
    server.close(() => resolve());
    server.closeAllConnections?.();
  });
}

const IPV6_MISSING = new Set(["EADDRNOTAVAIL", "EAFNOSUPPORT", "EINVAL"]);

// Starts the service. Resolves to {url, port, controlUrl, controlPort, close, control}; `control`
// offers in the process what the control API offers over HTTP.
async function startFakeXiaohongshuService({ port = 0, hosts = DEFAULT_HOSTS, fixture, controlPort = 0 } = {}) {
  const service = new FakeXiaohongshuService({ fixture });
  const handler = (options) => (request, response) => {
    service.handle(request, response, options).catch((error) => {
      process.stderr.write(`[fake-xhs] ${request.method} ${request.url} failed: ${error.stack ?? error}\n`);
      if (!response.headersSent) response.writeHead(500).end();
    });
  };
  let servers = [];
  let boundPort = port;
  let reopenTimer = null;
  let closed = false;

  const open = async () => {
    const next = [];
    for (const host of hosts) {
      const server = http.createServer(handler({}));
      server.keepAliveTimeout = 5000;
      try {
        boundPort = await listenOn(server, boundPort, host);
        next.push(server);
      } catch (error) {
        if (host.includes(":") && IPV6_MISSING.has(error.code)) continue;
        await Promise.all(next.map(closeServer));
        throw error;
      }
    }
    servers = next;
  };
  const down = async () => {
    const closing = servers;
    servers = [];
    await Promise.all(closing.map(closeServer));
  };

  await open();
  const controlServer = http.createServer(handler({ controlOnly: true }));
  const boundControlPort = await listenOn(controlServer, controlPort, "127.0.0.1");

  const listener = (input) => {
    if (reopenTimer) clearTimer(reopenTimer);
    reopenTimer = null;
    const wantUp = input.up !== false;
    if (wantUp) {
      if (servers.length === 0 && !closed) return open().then(() => ({ up: true }));
      return { up: true };
    }
    const downMs = input.downMs === undefined ? null : toNumber(input.downMs, NaN);
    if (downMs !== null && !(downMs >= 0)) throw new Error("downMs must be a number of at least 0");
    const result = down().then(() => {
      if (downMs !== null && !closed) {
        reopenTimer = setTimer(() => {
          reopenTimer = null;
          open().catch((error) => process.stderr.write(`[fake-xhs] reopening failed: ${error.message}\n`));
        }, downMs);
      }
      return { up: false };
    });
    return result;
  };
  service.onListener = (input) => {
    const outcome = listener(input);
    return outcome instanceof Promise ? outcome.then(() => ({})) : {};
  };

  const control = {
    reset: (nextFixture) => service.control("POST", "reset", {}, nextFixture === undefined ? {} : { fixture: nextFixture }),
    requests: (filter = {}) => service.requestLog(filter),
    clearRequests: () => void (service.requests = []),
    addFault: (fault) => service.addFault(fault),
    clearFaults: () => void (service.faults = []),
    setStyle: (route, style) => service.addStyle({ route, style }),
    clearStyles: () => void (service.styles = []),
    listener: async (input) => {
      await listener(input);
    },
    stream: (stream, message) => service.broadcast(stream, message),
    streams: () => service.streamCounts(),
    switches: (input = {}) => service.setSwitches(input),
    addScript: (script) => service.addScript(script),
    clearScripts: () => void (service.scripts = []),
    state: () => service.snapshot(),
    service,
  };

  const close = async () => {
    closed = true;
    if (reopenTimer) clearTimer(reopenTimer);
    service.cancelTimers();
    await Promise.all([down(), closeServer(controlServer)]);
  };

  return {
    url: `http://127.0.0.1:${boundPort}`,
    port: boundPort,
    controlUrl: `http://127.0.0.1:${boundControlPort}`,
    controlPort: boundControlPort,
    close,
    control,
  };
}

async function main() {
  const port = toNumber(process.env.TOLVANE_FAKE_XHS_PORT, DEFAULT_PORT);
  const controlPort = toNumber(process.env.TOLVANE_FAKE_XHS_CONTROL_PORT, 0);
  const running = await startFakeXiaohongshuService({ port, controlPort });
  if (process.env.TOLVANE_FAKE_XHS_INFO) {
    fs.writeFileSync(process.env.TOLVANE_FAKE_XHS_INFO, JSON.stringify({ port: running.port, controlPort: running.controlPort, pid: process.pid }));
  }
  console.log(`[fake-xhs] listening on ${running.port}, control on ${running.controlPort}`);
  const stop = () => running.close().then(() => process.exit(0));
  process.once("SIGINT", stop);
  process.once("SIGTERM", stop);
}

module.exports = { startFakeXiaohongshuService, makePng };

if (require.main === module) {
  main().catch((error) => {
    console.error(`[fake-xhs] failed to start: ${error.message}`);
    process.exit(1);
  });
}
