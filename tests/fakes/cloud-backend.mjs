// A stand-in for the cloud backend's account and agent role API under /prod-api, on loopback only.
//
//   node tests/fakes/cloud-backend.mjs [--port 18071] [--accounts <file>]     (or FAKE_CLOUD_PORT=18071)
//   import { startCloudBackend } from "../fakes/cloud-backend.mjs"
//
// With an accounts file (`accountsFile`) the users and their live tokens outlive the process: read
// from the file at start when it exists, written back whenever a request changed them, so that
// an app signed in during one run is still signed in during the next.
//
// Answers follow the backend's habits: HTTP 200 with a JSON body whose `code` says how it went
// (200 fine, 401 signed out, 500 refused with `msg`/`message`). The control API under /__fake/
// resets the state, scripts the next answers of a path (status and body chosen freely, so a
// `code` can differ from the HTTP status), seeds users, invite codes, official agent roles and
// the tools answer (roleEditorTools() gives one for role editor tests), and reads the request
// log and the state (captcha texts, e-mail codes, live tokens).
//
// Image tasks: POST /agent/imageTask creates one ("pending"; the answer {data: {taskId, status}}),
// GET /agent/imageTask/list pages them newest first ({data: {rows, total}}; `pageNum`, `pageSize`,
// `draftId`, and `userId` or else the signed-in user), DELETE /agent/imageTask/{taskId} and PATCH
// /agent/imageTask/{taskId}/draft. Nothing renders on its own: POST /__fake/image-tasks {tasks}
// seeds rows, POST /__fake/image-tasks/finish {taskId, status: "completed" | "failed" |
// "processing", images?, errorMessage?} moves one along. Finished tasks get pictures this
// stand-in serves itself at GET /__fake/pictures/<name>.png (a small PNG coloured by <name>).
//
// Conversation summaries: POST /agent/conversationSummary/summarize {messages: [{role, content}]}
// answers {data: {summary}} with "摘要：共 <n> 条消息，最后一条：<its first 20 characters>".
//
// Profile extraction: POST /agent/profile/extract {category, name, formData, description} answers
// {success: true, data} made from the name (profileExtraction below): a summary, the structured
// facts, five search seeds, two angles and one missing-context entry per `fillBy` plus one the
// page does not know. Failures and delays come through the script control like any other path.
//
// Keyword analyses: POST /agent/keywordAnalysis/analyze {keyword, suggestions: [{text, ...}],
// merchantContext?, topNotes} answers {success: true, data} with a report made of the sent words
// (keywordAnalysisOf below; every section filled, three title ideas S, A and B); without
// suggestions {success: false, message}. Failures, a report inside a fenced `strategy`, a
// `_parseError` report, an answer without data and delays come through the script control (a
// scripted `body` is answered as it is). A track analysis (the first suggestion's text starts
// "赛道母词：") answers a track report instead (trackReportOf below: opportunities in all four
// quadrants and one unknown, every insight, directions, avoidance and S/A/B steps). A prompt holding
// "# 博主基础信息" answers a blogger profile (bloggerProfileOf below) and a keyword starting
// "对标对比-" a comparison with `radarDimensions` (benchmarkComparisonOf below); the log keeps the
// body, so a test sees whether `imageUrls` came. Other shapes come through the script control.
//
// A script with `hang: true` never answers: the request stays open until the client hangs up,
// and its log entry then gets `hungUpAt` (the time), so a test can tell a cancel reached the wire.
//
// Uploads: POST /common/file/upload keeps the file and answers its address, GET
// /prod-api/__files/<key>, which serves the bytes uploaded with the part's content type (to any
// caller, without a token, and left out of the request log, as a storage bucket would be).
import { createHmac, randomBytes, randomUUID } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";

import { addCorsHeaders, answerPreflight, closeServer, findRoute, listen, parseJsonOrText, readBody, sendBody, sendBytes } from "./support/http.mjs";
import { makePng } from "./support/png.cjs";
import { closeOnSignals, isProgram, portArgument } from "./support/program.mjs";
import { queueScripted, takeScripted } from "./support/scripted.mjs";

const API = "/prod-api";
const FILES = "/__files/";
const SECRET = "tolvane-fake-cloud";
const DEFAULT_USERS = [{ userId: 1, userName: "tester", password: "secret123", email: "tester@example.com" }];
const DEFAULT_INVITE_CODES = ["INVITE01", "ABCD2345"];

const base64url = (data) => Buffer.from(data).toString("base64url");

// "yyyy-MM-dd HH:mm:ss" in UTC, as the backend writes its times (without a zone).
function backendTime(ms) {
  return new Date(ms).toISOString().slice(0, 19).replace("T", " ");
}

function makeJwt(claims) {
  const head = base64url(JSON.stringify({ alg: "HS256", typ: "JWT" }));
  const body = base64url(JSON.stringify(claims));
  const signature = createHmac("sha256", SECRET).update(`${head}.${body}`).digest("base64url");
  return `${head}.${body}.${signature}`;
}

function captchaPicture(text) {
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="120" height="40"><rect width="120" height="40" fill="#eef"/>` +
    `<text x="60" y="27" font-size="22" font-family="monospace" text-anchor="middle" fill="#335">${text}</text></svg>`;
  return `data:image/svg+xml;base64,${Buffer.from(svg).toString("base64")}`;
}

const ok = (fields = {}) => ({ code: 200, msg: "操作成功", ...fields });
const refused = (message, code = 500) => ({ code, msg: message, message });
const signedOut = () => ({ code: 401, msg: "认证失败，无法访问系统资源", message: "认证失败，无法访问系统资源" });

const corsOptions = (request) => ({
  // The client's marker headers (isToken, repeatSubmit) travel with its requests.
  headers: ["Content-Type, Authorization, isToken, repeatSubmit", request.headers["access-control-request-headers"]]
    .filter(Boolean)
    .join(", "),
  credentials: true,
});

// The parts of a multipart body: name, and the text of plain fields or a file's name, size, content
// type and bytes.
function multipartParts(contentType, body) {
  const boundary = /boundary=(?:"([^"]+)"|([^;]+))/i.exec(contentType ?? "");
  if (!boundary) return [];
  const marker = `--${boundary[1] ?? boundary[2]}`;
  const parts = [];
  for (const piece of body.toString("latin1").split(marker).slice(1)) {
    if (piece.startsWith("--")) break;
    const end = piece.indexOf("\r\n\r\n");
    if (end < 0) continue;
    const head = piece.slice(0, end);
    const content = piece.slice(end + 4, piece.length - 2);
    const name = /name="([^"]*)"/i.exec(head)?.[1] ?? "";
    const fileName = /filename="([^"]*)"/i.exec(head)?.[1];
    parts.push(
      fileName === undefined
        ? { name, value: Buffer.from(content, "latin1").toString("utf8") }
        : {
            name,
            fileName,
            size: Buffer.byteLength(content, "latin1"),
            type: /^content-type:\s*([^\r\n]+)/im.exec(head)?.[1]?.trim() || "application/octet-stream",
            bytes: Buffer.from(content, "latin1"),
          },
    );
  }
  return parts;
}

// The request log keeps what tests look at, not the bytes of uploaded files.
function loggedBody(body) {
  if (!Array.isArray(body?.parts)) return body;
  return { parts: body.parts.map(({ bytes: _bytes, ...part }) => part) };
}

// An upload key as an address path: each folder and the file name encoded on their own.
const keyPath = (key) => key.split("/").map(encodeURIComponent).join("/");

function parseBody(request, raw) {
  const type = request.headers["content-type"] ?? "";
  if (raw.length === 0) return null;
  if (type.includes("multipart/form-data")) return { parts: multipartParts(type, raw) };
  return parseJsonOrText(raw.toString("utf8"));
}

function defaultQuota() {
  return {
    quotaType: "monthly",
    quotaUsed: 12,
    quotaLimit: 100,
    usagePercent: 12,
    toolQuotaUsed: "3",
    toolQuotaLimit: "20",
    toolUsagePercent: 15,
    toolQuotaRemaining: 17,
  };
}

// Two official roles: one with the Xiaohongshu sidecar among its tools, one with none.
function defaultAgentRoles() {
  return [
    {
      id: 1,
      name: "小红书运营助手",
      description: "帮你分析账号数据、规划选题",
      greeting: "你好，我是你的小红书运营助手。",
      systemPrompt: "你是一名资深的小红书运营顾问。",
      icon: "📕",
      theme: {
        bg: "bg-rose-50",
        text: "text-rose-700",
        border: "border-rose-100",
        icon_bg: "bg-rose-100",
        active_indicator: "bg-rose-600",
      },
      mcps: [{ mcpKey: "xiaohongshu-mcp", mcpType: "sidecar", config: "{}" }],
      scriptTools: [],
      suggestedPrompts: ["帮我分析最近的笔记数据"],
      llmConfig: { model: "fake-chat-20250101", temperature: 0.7 },
    },
    {
      id: 2,
      name: "文案写手",
      description: "把卖点写成小红书笔记",
      systemPrompt: "你擅长撰写小红书风格的种草文案。",
      mcps: [],
    },
  ];
}

function defaultAvailableTools() {
  return {
    builtinTools: [
      { id: "WebSearch", name: "网页搜索", description: "在网上搜索资料" },
      { id: "Read", name: "读取文件", description: "读取工作目录中的文件" },
    ],
    mcpTools: [
      {
        id: "xiaohongshu-mcp",
        name: "小红书数据",
        description: "搜索笔记、博主与关键词数据",
        type: "sidecar",
        config: { type: "http", url: "http://127.0.0.1:18060/mcp" },
        internalTools: [{ name: "search_notes", description: "按关键词搜索笔记" }],
      },
      {
        id: "image-editor-mcp",
        name: "图片编辑",
        description: "裁剪、拼图与加字",
        type: "sidecar",
        config: JSON.stringify({ type: "http", url: "http://127.0.0.1:18061/mcp" }),
        internalTools: [{ name: "crop_image", description: "裁剪图片" }],
      },
    ],
    presets: [],
  };
}

// A tools answer for role editor tests, to seed as `availableTools`: built-ins with the two the
// editor requires ("Read", "Task") among others and the hidden "AskUserQuestion"; the Xiaohongshu
// sidecar with three internal tools, the memory sidecar with none, the image editor with one, and
// a tool that no sidecar serves (which the editor does not offer).
export function roleEditorTools() {
  return {
    builtinTools: [
      { id: "Read", name: "Read", description: "读取工作目录中的文件" },
      { id: "WebSearch", name: "WebSearch", description: "在网上搜索资料" },
      { id: "AskUserQuestion", name: "AskUserQuestion", description: "向用户提问" },
      { id: "Task", name: "Task", description: "把子任务交给子智能体" },
      { id: "Bash", name: "Bash", description: "运行命令行" },
      { id: "Write", name: "Write", description: "写入文件" },
    ],
    mcpTools: [
      {
        id: "xiaohongshu-mcp",
        name: "小红书数据",
        description: "搜索笔记、博主与关键词数据",
        type: "sidecar",
        config: { type: "http", url: "http://127.0.0.1:18060/mcp" },
        internalTools: [
          { name: "search_notes", description: "按关键词搜索笔记" },
          { name: "get_note_detail", description: "读取笔记详情" },
          { name: "get_blogger_profile", description: "" },
        ],
      },
      {
        id: "memory-mcp",
        name: "记忆",
        description: "记住用户的偏好与资料",
        type: "sidecar",
        config: { type: "http", url: "http://127.0.0.1:18064/mcp" },
        internalTools: [],
      },
      {
        id: "image-editor-mcp",
        name: "图片编辑",
        description: "裁剪、拼图与加字",
        type: "sidecar",
        config: JSON.stringify({ type: "http", url: "http://127.0.0.1:18061/mcp" }),
        internalTools: [{ name: "crop_image", description: "裁剪图片" }],
      },
      {
        id: "web-fetch",
        name: "网页抓取",
        description: "由云端提供",
        type: "remote",
        config: { type: "sse", url: "https://tools.example/sse" },
        internalTools: [{ name: "fetch", description: "抓取网页" }],
      },
    ],
    presets: [],
  };
}

class CloudState {
  constructor(seed) {
    this.seed = seed;
    this.reset();
  }

  reset() {
    this.users = (this.seed.users ?? DEFAULT_USERS).map((user) => ({ roles: ["common"], avatar: "", ...user }));
    this.inviteCodes = new Map((this.seed.inviteCodes ?? DEFAULT_INVITE_CODES).map((code) => [code, { used: false }]));
    this.captchas = new Map(); // uuid -> text
    this.emailCodes = new Map(); // `${type}:${email}` -> code
    this.tokens = new Map(); // token -> userId
    this.quota = this.seed.quota ?? defaultQuota();
    this.agentRoles = structuredClone(this.seed.agentRoles ?? defaultAgentRoles());
    this.availableTools = structuredClone(this.seed.availableTools ?? defaultAvailableTools());
    this.scripts = [];
    this.log = [];
    this.uploads = [];
    this.files = new Map(); // upload key -> {type, bytes}
    this.imageTasks = []; // rows as the list answers them, plus userId
    this.nextTaskNumber = 1;
    this.nextUserId = Math.max(0, ...this.users.map((user) => Number(user.userId) || 0)) + 1;
  }

  snapshot() {
    return {
      users: this.users.map((user) => ({ ...user })),
      inviteCodes: Object.fromEntries(this.inviteCodes),
      captchas: Object.fromEntries(this.captchas),
      emailCodes: Object.fromEntries(this.emailCodes),
      tokens: Object.fromEntries(this.tokens),
      quota: this.quota,
      uploads: this.uploads,
      imageTasks: this.imageTasks,
      agentRoles: this.agentRoles,
      availableTools: this.availableTools,
    };
  }

  issueToken(user) {
    const token = makeJwt({ userId: user.userId, userName: user.userName, login_user_key: randomUUID(), iat: Date.now() });
    this.tokens.set(token, user.userId);
    return token;
  }

  userOf(request) {
    const header = request.headers.authorization ?? "";
    const token = header.startsWith("Bearer ") ? header.slice(7) : "";
    const userId = this.tokens.get(token);
    return userId === undefined ? null : this.users.find((user) => user.userId === userId) ?? null;
  }

  // A task row with every field the list answers; `fields` override the defaults.
  addImageTask(fields) {
    const created = Date.now();
    const row = {
      taskId: `task-${this.nextTaskNumber++}`,
      status: "pending",
      prompt: "",
      draftId: null,
      service: "fake-image",
      params: {},
      resultImages: [],
      errorMessage: "",
      createTime: backendTime(created),
      completedAt: null,
      userId: 1,
      ...fields,
    };
    this.imageTasks.push(row);
    return row;
  }

  // Newest first; rows of the same second keep the order of their adding, the later first.
  listImageTasks({ userId, draftId }) {
    return this.imageTasks
      .map((row, order) => ({ row, order }))
      .filter(({ row }) => String(row.userId) === String(userId) && (draftId === null || String(row.draftId) === draftId))
      .sort((a, b) => b.row.createTime.localeCompare(a.row.createTime) || b.order - a.order)
      .map(({ row }) => row);
  }

  takeEmailCode(type, email, code) {
    const key = `${type}:${email}`;
    if (!code || this.emailCodes.get(key) !== String(code)) return false;
    this.emailCodes.delete(key);
    return true;
  }

}

const accountsText = (state) => JSON.stringify({ users: state.users, tokens: [...state.tokens] });

function loadAccounts(state, file) {
  let text;
  try {
    text = readFileSync(file, "utf8");
  } catch (error) {
    if (error.code === "ENOENT") return;
    throw error;
  }
  const { users, tokens } = JSON.parse(text);
  state.users = users;
  state.tokens = new Map(tokens);
  state.nextUserId = Math.max(0, ...users.map((user) => Number(user.userId) || 0)) + 1;
}

// A fixed text a test can recognise: how many messages came and the last one's first words.
function conversationSummary(messages) {
  const last = messages.at(-1);
  const lead = typeof last?.content === "string" ? Array.from(last.content).slice(0, 20).join("") : "";
  return `摘要：共 ${messages.length} 条消息` + (lead ? `，最后一条：${lead}` : "");
}

// What the AI makes of a described business, recognisable by the name it was given.
export function profileExtraction({ name = "", description = "" } = {}) {
  const lead = Array.from(String(description)).slice(0, 30).join("");
  return {
    summary: `${name}：${lead || "面向细分人群的精品服务"}`,
    structuredFacts: { what: `${name}的核心产品`, how: "小红书种草，私信转化成交", scale: "起步阶段 · 小而美" },
    searchSeeds: [name, `${name}推荐`, `${name}攻略`, `${name}价格`, `${name}避坑`],
    analysisAngles: [
      { angle: "目标人群的决策顾虑", whyMatters: "先打消顾虑，种草才会转化" },
      { angle: "同类账号的爆款选题", whyMatters: "看清哪些内容已被验证" },
    ],
    missingContext: [
      { field: "复购周期", hint: "用户多久会再买一次", fillBy: "user-form" },
      { field: "竞品价格带", hint: "同类笔记里常见的价格", fillBy: "kfs-collect" },
      { field: "差异化卖点", hint: "你和别人最不一样的一点", fillBy: "self-define" },
      { field: "渠道分成", hint: "平台抽成与物流成本", fillBy: "ask-finance" },
    ],
  };
}

// A demand report of the words sent, recognisable by them: the first words become the hot words,
// clusters, audiences and title ideas.
export function keywordAnalysisOf({ keyword = "", suggestions = [] } = {}) {
  const words = (Array.isArray(suggestions) ? suggestions : []).map((row) => String(row?.text ?? "")).filter(Boolean);
  const word = (index) => words[index % Math.max(1, words.length)] ?? keyword;
  const heat = ["高", "中", "低"];
  return {
    topKeywords: words.slice(0, 12).map((text, index) => ({ keyword: text, heatLevel: heat[Math.min(2, Math.floor(index / 4))] })),
    taskClusters: [
      {
        name: `${keyword}选购决策`,
        taskMainline: `想买${word(0)}但不知道怎么选`,
        taskConstraint: "预算有限，怕踩雷",
        buyerJourney: "consideration",
        blueOceanScore: 4,
        scores: { total: 21, concentration: 5, specificity: 4, productizable: 4, contentizable: 4, monetizable: 4 },
        paySignals: ["愿意为省时间付费"],
        mvpProduct: { form: "选购清单", deliverable: "一份 PDF", pricingRange: "9.9-29 元" },
        taskExpressions: [word(0), word(1)],
        searchKeywordSuggestion: word(1),
      },
      {
        name: `${keyword}入门`,
        taskMainline: `第一次接触${keyword}`,
        taskConstraint: "时间少",
        buyerJourney: "awareness",
        blueOceanScore: 3,
        scores: { total: 16, concentration: 3, specificity: 3, productizable: 3, contentizable: 4, monetizable: 3 },
        paySignals: [],
        mvpProduct: { form: "入门课", deliverable: "5 节短视频", pricingRange: "99 元" },
        taskExpressions: [word(2)],
        searchKeywordSuggestion: word(2),
      },
    ],
    clusters: [
      { name: "产品选择", percentage: 60, description: `围绕「${word(0)}」的比较`, keywords: [word(0), word(1)] },
      { name: "使用场景", percentage: 40, description: "什么时候用、怎么用", keywords: [word(2)] },
    ],
    audienceProfile: [
      { type: "新手小白", percentage: 55, painPoint: `不知道${word(0)}怎么选`, willingness: "high", contentPreference: "清单对比", typicalKeywords: [word(0)] },
      { type: "进阶玩家", percentage: 45, painPoint: "想找平替", willingness: "medium", contentPreference: "深度测评", typicalKeywords: [word(1)] },
    ],
    businessIdeas: [
      {
        priority: "S",
        direction: `${keyword}选购咨询`,
        bizType: "virtual",
        productForm: "1v1 咨询",
        targetAudience: "新手小白",
        contentFunnel: { hook: `${word(0)}避坑`, nurture: "清单合集", convert: "私信领取" },
        expectedROI: "高",
      },
    ],
    trendSignals: [
      { trend: `${word(1)}搜索上升`, urgency: "now", businessMeaning: "现在入场正当时", evidence: [word(1)] },
      { trend: "平替需求", urgency: "emerging", businessMeaning: "价格敏感人群扩大", evidence: [] },
    ],
    titleIdeas: [
      { priority: "S", title: `${word(0)}怎么选？看这一篇就够了`, targetAudience: "新手小白" },
      { priority: "A", title: `${word(1)}的 5 个坑`, targetAudience: "进阶玩家" },
      { priority: "B", title: `${keyword}一周体验`, targetAudience: "新手小白" },
    ],
    risks: [{ type: "同质化", severity: "medium", suggestion: "做出个人体验差异", relatedKeywords: [word(0)] }],
    strategy: `先用「${word(0)}」做选购清单引流，再以咨询转化。共分析 ${words.length} 个需求词。`,
  };
}

export const TRACK_PROMPT_LEAD = "赛道母词：";

// A track report for the label sent, recognisable by it.
export function trackReportOf({ keyword = "" } = {}) {
  return {
    opportunities: [
      { keyword: `${keyword}新手入门`, demandScore: 86, supplyScore: 78, quadrant: "blue_ocean", label: "需求旺盛、供给稀缺", audienceLevel: "A", trafficType: "搜索型", reason: "搜索词密集，优质笔记少" },
      { keyword: `${keyword}平替`, demandScore: 72, supplyScore: 55, quadrant: "rising", label: "需求快速上升", audienceLevel: "B", trafficType: "双通道", reason: "近 30 天搜索明显上升" },
      { keyword: `${keyword}测评`, demandScore: 80, supplyScore: 20, quadrant: "red_ocean", label: "头部垄断", audienceLevel: "B", trafficType: "推荐型", reason: "头部账号占据大部分流量" },
      { keyword: `${keyword}收纳`, demandScore: 30, supplyScore: 70, quadrant: "niche", label: "小众", audienceLevel: "C", trafficType: "搜索型", reason: "人群小但稳定" },
      { keyword: `${keyword}周边`, demandScore: 40, supplyScore: 40, quadrant: "sideways", label: "未知象限", audienceLevel: "C", trafficType: "推荐型", reason: "数据不足" },
    ],
    supplyInsight: {
      overallDensity: "medium",
      ceiling: "头部笔记最高 2.3 万赞，天花板较高",
      homogeneity: "清单类内容同质化明显",
      collectLikeRatio: "收藏/点赞约 0.42，偏搜索型",
      commentInsight: "评论多在问具体型号和价格",
    },
    competitorInsight: {
      topPlayers: "头部博主以测评和清单为主",
      contentGap: "缺少针对新手的场景化教程",
      benchmarkAdvice: "学习对标博主的封面结构和标题公式",
    },
    recommendation: {
      primaryTrack: `${keyword}新手入门`,
      reason: "需求高、供给少，且贴合你的店铺定位",
      entryStrategy: "先做场景化清单积累收藏，再用咨询转化，三个月内稳定日更",
      contentDirection: [`${keyword}新手清单`, `${keyword}避坑指南`],
      monetizePath: "清单引流 → 私域咨询 → 店铺成交",
      avoidance: ["不要跟头部拼测评", "避免纯搬运"],
    },
    actionPlan: [
      { step: "搭建选题库", detail: "围绕新手场景整理 30 个选题", priority: "S" },
      { step: "统一封面模板", detail: "三种封面轮换测试点击率", priority: "A" },
      { step: "复盘数据", detail: "每周看一次收藏率", priority: "B" },
    ],
  };
}

export const BLOGGER_PROFILE_LEAD = "# 博主基础信息";
export const COMPARISON_KEYWORD_LEAD = "对标对比-";

// A blogger profile for a prompt holding "# 博主基础信息": the nickname from its "昵称: " line,
// every field filled, one formula of each effectiveness.
export function bloggerProfileOf({ prompt = "" } = {}) {
  const nickname = /^昵称: (.*)$/m.exec(prompt)?.[1]?.trim() || "这位博主";
  return {
    positioning: `${nickname}：专注新手友好的家居收纳分享`,
    contentDirections: ["小户型收纳", "平价好物"],
    topicStrategy: { mainThemes: ["小户型收纳", "租房改造"], topicPatterns: "痛点场景 + 清单解法", bestPerformingTheme: "租房改造" },
    titleFormulas: [
      { pattern: "数字+主题", examples: ["5 个收纳神器"], effectiveness: "high" },
      { pattern: "痛点+方案", examples: ["小房间太乱？这样收"], effectiveness: "medium" },
      { pattern: "提问+结果", examples: ["为什么你家总是乱"], effectiveness: "low" },
    ],
    visualStyle: { coverStyle: "大字标题 + 前后对比", contentMix: "图文为主", imageStrategy: "实拍 + 标注" },
    strengthPoints: ["选题贴近新手", "封面统一"],
    weakPoints: ["更新不稳定"],
    audienceProfile: "一二线城市租房的年轻人",
    accountStatus: { stage: "成长期", healthSignal: "收藏率高于基准", growthAdvice: "稳定周更三篇" },
    competitiveEdge: "实测对比图",
    operationalTakeaways: {
      applicableStrategies: ["用前后对比做封面"],
      contentGaps: ["缺少预算向清单"],
      keyDifferences: "对方更偏租房人群",
      suggestedAction: "本周先做一篇前后对比",
    },
  };
}

// A comparison for the keyword "对标对比-a vs b…": the nicknames from the keyword, the five radar
// dimensions scored for each.
export function benchmarkComparisonOf({ keyword = "" } = {}) {
  const names = keyword.slice(COMPARISON_KEYWORD_LEAD.length).split("vs").map((name) => name.trim()).filter(Boolean);
  const [first = "博主A", second = "博主B"] = names;
  return {
    contentStructure: `${first} 偏清单，${second} 偏故事`,
    coverStyle: "都用大字封面",
    titleFormula: "数字+主题最常见",
    topicOverlap: { shared: ["收纳"], unique: Object.fromEntries(names.map((name, index) => [name, [`${name}专属选题${index + 1}`]])) },
    monetization: "好物分享带货",
    recommendation: { learnFrom: [{ blogger: first, what: "清单结构" }], avoid: ["标题党"], myStrategy: "清单 + 实测结合" },
    radarDimensions: ["互动力", "干货度", "爆发力", "成长性", "更新力"].map((dimension, d) => ({
      dimension,
      bloggers: names.map((nickname, index) => ({ nickname, score: 40 + ((d * 7 + index * 13) % 50) })),
    })),
  };
}

// Handlers take (state, body, request, params) and answer a body (HTTP 200) or {status, body}.
function routes(options) {
  const fixedEmailCode = options.emailCode;
  const fixedCaptcha = options.captchaText;
  const needUser = (handler) => (state, body, request, params) => {
    const user = state.userOf(request);
    return user ? handler(state, body, request, params, user) : signedOut();
  };
  return {
    "GET /captchaImage": (state) => {
      const uuid = randomUUID();
      const text = fixedCaptcha ?? String(1000 + (randomBytes(2).readUInt16BE() % 9000));
      state.captchas.set(uuid, text);
      return ok({ captchaEnabled: true, data: { img: captchaPicture(text), uuid } });
    },
    "POST /login": (state, body) => {
      const expected = state.captchas.get(body?.uuid);
      state.captchas.delete(body?.uuid);
      if (expected === undefined) return refused("验证码已失效");
      if (String(body?.code ?? "").toLowerCase() !== expected.toLowerCase()) return refused("验证码错误");
      const user = state.users.find((candidate) => candidate.userName === body?.userName);
      if (!user || user.password !== body?.password) return refused("用户不存在/密码错误");
      return ok({ data: { token: state.issueToken(user) } });
    },
    "POST /sendEmailCode": (state, body) => {
      const { email, type } = body ?? {};
      if (!email || !["login", "register", "reset"].includes(type)) return refused("参数错误");
      const known = state.users.some((user) => user.email === email);
      if (type === "register" && known) return refused("该邮箱已注册");
      if (type !== "register" && !known) return refused("该邮箱未注册");
      state.emailCodes.set(`${type}:${email}`, fixedEmailCode ?? String(100000 + (randomBytes(3).readUIntBE(0, 3) % 900000)));
      return ok({ msg: "验证码已发送" });
    },
    "POST /emailLogin": (state, body) => {
      const user = state.users.find((candidate) => candidate.email === body?.email);
      if (!user || !state.takeEmailCode("login", body.email, body.code)) return refused("验证码错误或已过期");
      return ok({ data: { token: state.issueToken(user) } });
    },
    "POST /emailRegister": (state, body) => {
      const { email, code, userName, password, confirmPassword, inviteCode } = body ?? {};
      if (!email || !userName || !password) return refused("注册信息不完整");
      if (password !== confirmPassword) return refused("两次输入的密码不一致");
      const invite = state.inviteCodes.get(inviteCode);
      if (!invite || invite.used) return refused("邀请码无效或已使用");
      if (state.users.some((user) => user.userName === userName)) return refused(`保存用户'${userName}'失败，注册账号已存在`);
      if (!state.takeEmailCode("register", email, code)) return refused("验证码错误或已过期");
      invite.used = true;
      state.users.push({ userId: state.nextUserId++, userName, password, email, roles: ["common"], avatar: "" });
      return ok({ msg: "注册成功" });
    },
    "GET /validateInviteCode/:code": (state, _body, _request, params) => {
      const invite = state.inviteCodes.get(params.code);
      if (!invite) return ok({ data: { valid: false, message: "邀请码不存在" } });
      if (invite.used) return ok({ data: { valid: false, message: "邀请码已被使用" } });
      return ok({ data: { valid: true, message: "邀请码有效" } });
    },
    "POST /resetPassword": (state, body) => {
      const { email, code, newPassword, confirmPassword } = body ?? {};
      const user = state.users.find((candidate) => candidate.email === email);
      if (!user) return refused("该邮箱未注册");
      if (!newPassword || newPassword !== confirmPassword) return refused("两次输入的密码不一致");
      if (!state.takeEmailCode("reset", email, code)) return refused("验证码错误或已过期");
      user.password = newPassword;
      return ok({ msg: "密码重置成功" });
    },
    "GET /getInfo": needUser((_state, _body, _request, _params, user) =>
      ok({
        data: {
          user: { userId: user.userId, userName: user.userName, email: user.email, avatar: user.avatar },
          roles: user.roles,
          permissions: user.roles.length > 0 ? ["*:*:*"] : [],
        },
      }),
    ),
    "POST /logout": (state, _body, request) => {
      const header = request.headers.authorization ?? "";
      if (header.startsWith("Bearer ")) state.tokens.delete(header.slice(7));
      return ok({ msg: "退出成功" });
    },
    "GET /getQuota": needUser((state) => ok({ data: state.quota })),
    "POST /agent/imageTask/chat-usage": needUser(() => ok()),
    "PUT /system/user/profile/updatePwd": needUser((_state, body, _request, _params, user) => {
      if (body?.oldPassword !== user.password) return refused("修改密码失败，旧密码错误");
      user.password = body.newPassword;
      return ok();
    }),
    "POST /updateEmail/sendCode": needUser((state, body) => {
      if (!body?.email) return refused("请输入邮箱地址");
      state.emailCodes.set(`update:${body.email}`, fixedEmailCode ?? String(100000 + (randomBytes(3).readUIntBE(0, 3) % 900000)));
      return ok({ msg: "验证码已发送" });
    }),
    "POST /updateEmail": needUser((state, body, _request, _params, user) => {
      if (!state.takeEmailCode("update", body?.email, body?.code)) return refused("验证码错误或已过期");
      user.email = body.email;
      return ok();
    }),
    "POST /common/file/upload": needUser((state, body, request) => {
      const parts = body?.parts ?? [];
      const file = parts.find((part) => part.name === "file" && part.fileName !== undefined);
      if (!file) return refused("上传文件不能为空");
      const folder = parts.find((part) => part.name === "folder")?.value ?? "";
      const key = `${folder ? `${folder}/` : ""}${randomUUID()}-${file.fileName || "blob"}`;
      const url = `http://${request.headers.host}${API}${FILES}${keyPath(key)}`;
      state.files.set(key, { type: file.type, bytes: file.bytes });
      state.uploads.push({ key, folder, fileName: file.fileName, size: file.size, url, date: new Date().toISOString().slice(0, 10) });
      return ok({ data: { url } });
    }),
    "GET /common/file/myFolders": needUser((state, _body, request) => {
      const folder = new URL(request.url, "http://fake").searchParams.get("folder") ?? "";
      const counts = new Map();
      for (const upload of state.uploads.filter((entry) => !folder || entry.folder === folder)) {
        counts.set(upload.date, (counts.get(upload.date) ?? 0) + 1);
      }
      return ok({ data: { folders: [...counts].map(([date, fileCount]) => ({ date, fileCount })) } });
    }),
    "GET /common/file/folderFiles": needUser((state, _body, request) => {
      const query = new URL(request.url, "http://fake").searchParams;
      const files = state.uploads
        .filter((entry) => entry.date === query.get("date") && (!query.get("folder") || entry.folder === query.get("folder")))
        .slice(0, Number(query.get("maxKeys")) || 100)
        .map(({ key, url }) => ({ key, url }));
      return ok({ data: { files } });
    }),
    "POST /agent/imageTask": needUser((state, body, _request, _params, user) => {
      if (typeof body?.service !== "string" || body.service === "" || typeof body?.prompt !== "string" || body.prompt === "") {
        return refused("service 和 prompt 不能为空");
      }
      const row = state.addImageTask({
        prompt: body.prompt,
        service: body.service,
        params: body.params ?? {},
        draftId: body.draftId ?? null,
        userId: body.userId ?? user.userId,
      });
      return ok({ data: { taskId: row.taskId, status: row.status } });
    }),
    "GET /agent/imageTask/list": needUser((state, _body, request, _params, user) => {
      const query = new URL(request.url, "http://fake").searchParams;
      const pageNum = Math.max(1, Number(query.get("pageNum")) || 1);
      const pageSize = Math.max(1, Number(query.get("pageSize")) || 10);
      const rows = state.listImageTasks({ userId: query.get("userId") ?? user.userId, draftId: query.get("draftId") });
      const page = rows.slice((pageNum - 1) * pageSize, pageNum * pageSize).map(({ userId: _owner, ...row }) => row);
      return ok({ data: { rows: page, total: rows.length } });
    }),
    "DELETE /agent/imageTask/:taskId": needUser((state, _body, _request, params) => {
      const index = state.imageTasks.findIndex((row) => row.taskId === params.taskId);
      if (index < 0) return refused("任务不存在");
      state.imageTasks.splice(index, 1);
      return ok();
    }),
    "PATCH /agent/imageTask/:taskId/draft": needUser((state, body, _request, params) => {
      const row = state.imageTasks.find((candidate) => candidate.taskId === params.taskId);
      if (!row) return refused("任务不存在");
      row.draftId = body?.draftId ?? null;
      return ok();
    }),
    "GET /agent/agentRole/active-roles": needUser((state) => ok({ data: state.agentRoles })),
    "GET /agent/agentRole/available-tools": needUser((state) => ok({ data: state.availableTools })),
    "POST /agent/profile/extract": needUser((_state, body) => {
      if (typeof body?.name !== "string" || body.name.trim() === "") return refused("经营主体名称不能为空");
      return ok({ success: true, data: profileExtraction(body) });
    }),
    "POST /agent/keywordAnalysis/analyze": needUser((_state, body) => {
      const suggestions = Array.isArray(body?.suggestions) ? body.suggestions : [];
      if (suggestions.length === 0) return ok({ success: false, message: "没有可分析的需求词" });
      const prompt = String(suggestions[0]?.text ?? "");
      if (prompt.startsWith(TRACK_PROMPT_LEAD)) return ok({ success: true, data: trackReportOf({ keyword: body?.keyword ?? "" }) });
      if (String(body?.keyword ?? "").startsWith(COMPARISON_KEYWORD_LEAD)) return ok({ success: true, data: benchmarkComparisonOf({ keyword: body.keyword }) });
      if (prompt.includes(BLOGGER_PROFILE_LEAD)) return ok({ success: true, data: bloggerProfileOf({ prompt }) });
      return ok({ success: true, data: keywordAnalysisOf({ keyword: body?.keyword ?? "", suggestions }) });
    }),
    "POST /agent/conversationSummary/summarize": needUser((_state, body) => {
      const messages = Array.isArray(body?.messages) ? body.messages : [];
      return ok({ data: { summary: conversationSummary(messages) } });
    }),
  };
}

function serveUpload(state, response, encodedKey) {
  let key;
  try {
    key = decodeURIComponent(encodedKey);
  } catch {
    key = null;
  }
  const file = key === null ? undefined : state.files.get(key);
  if (!file) {
    sendBody(response, 404, { code: 404, msg: `文件不存在: ${encodedKey}` });
    return;
  }
  sendBytes(response, 200, file.type, file.bytes);
}

// Moves a task to "completed" (with pictures: the given addresses, else two this stand-in serves),
// "failed" (with the given or a default error message) or back to "processing".
function finishImageTask(state, body, origin) {
  const row = state.imageTasks.find((candidate) => candidate.taskId === body?.taskId);
  if (!row) return { status: 404, body: { error: `no image task ${body?.taskId}` } };
  const status = body.status ?? "completed";
  if (!["completed", "failed", "processing"].includes(status)) return { status: 400, body: { error: `cannot move a task to ${status}` } };
  row.status = status;
  if (status === "completed") {
    const images = body.images ?? [1, 2].map((n) => `${origin}/__fake/pictures/${row.taskId}-${n}.png`);
    row.resultImages = images.map((url) => ({ url, type: "image" }));
    row.completedAt = backendTime(Date.now());
  }
  if (status === "failed") {
    row.errorMessage = body.errorMessage ?? "生成失败";
    row.completedAt = backendTime(Date.now());
  }
  return { task: row };
}

// The control API: reset, script, seed, log and state.
function control(state, method, path, body, origin) {
  if (method === "POST" && path === "/__fake/reset") {
    state.reset();
    return {};
  }
  if (method === "POST" && path === "/__fake/script") {
    // {path ("/login", under /prod-api), method?, status?, code?, message?, body?, times?, delayMs?, hang?}
    if (!queueScripted(state.scripts, body, { times: 1 })) return { status: 400, body: { error: "a script needs a path" } };
    return { scripts: state.scripts.length };
  }
  if (method === "POST" && path === "/__fake/seed") {
    for (const user of body?.users ?? []) {
      state.users.push({ userId: state.nextUserId++, roles: ["common"], avatar: "", ...user });
    }
    for (const code of body?.inviteCodes ?? []) state.inviteCodes.set(code, { used: false });
    if (body?.quota !== undefined) state.quota = body.quota;
    if (body?.agentRoles !== undefined) state.agentRoles = body.agentRoles;
    if (body?.availableTools !== undefined) state.availableTools = body.availableTools;
    return {};
  }
  if (method === "POST" && path === "/__fake/image-tasks") {
    return { tasks: (body?.tasks ?? []).map((fields) => state.addImageTask(fields)) };
  }
  if (method === "POST" && path === "/__fake/image-tasks/finish") return finishImageTask(state, body, origin);
  if (method === "GET" && path === "/__fake/log") return { requests: state.log };
  if (method === "GET" && path === "/__fake/state") return state.snapshot();
  return { status: 404, body: { error: `no control ${method} ${path}` } };
}

export async function startCloudBackend(options = {}) {
  const state = new CloudState({
    users: options.users,
    inviteCodes: options.inviteCodes,
    quota: options.quota,
    agentRoles: options.agentRoles,
    availableTools: options.availableTools,
  });
  const table = routes(options);
  const { accountsFile } = options;
  if (accountsFile) loadAccounts(state, accountsFile);
  let savedAccounts = accountsFile ? accountsText(state) : null;
  const saveAccounts = () => {
    const now = accountsText(state);
    if (now === savedAccounts) return;
    writeFileSync(accountsFile, now);
    savedAccounts = now;
  };
  const server = createServer(async (request, response) => {
    try {
      addCorsHeaders(request, response, corsOptions(request));
      if (answerPreflight(request, response)) return;
      const url = new URL(request.url, "http://fake");
      const body = parseBody(request, await readBody(request));
      if (request.method === "GET" && url.pathname.startsWith("/__fake/pictures/")) {
        const bytes = makePng(decodeURIComponent(url.pathname.slice("/__fake/pictures/".length)), 16, 16);
        response.writeHead(200, { "Content-Type": "image/png", "Content-Length": bytes.length });
        response.end(bytes);
        return;
      }
      if (url.pathname.startsWith("/__fake/")) {
        const answer = control(state, request.method, url.pathname, body, `http://${request.headers.host}`);
        sendBody(response, answer.status ?? 200, answer.body ?? answer);
        return;
      }
      if (request.method === "GET" && url.pathname.startsWith(`${API}${FILES}`)) {
        serveUpload(state, response, url.pathname.slice(API.length + FILES.length));
        return;
      }
      if (!url.pathname.startsWith(`${API}/`)) {
        sendBody(response, 404, { error: "not found" });
        return;
      }
      const path = url.pathname.slice(API.length);
      const entry = {
        method: request.method,
        path,
        query: Object.fromEntries(url.searchParams),
        url: request.url,
        headers: { ...request.headers },
        body: loggedBody(body),
        time: Date.now(),
      };
      state.log.push(entry);
      const script = takeScripted(state.scripts, request.method, path);
      if (script?.hang) {
        response.on("close", () => (entry.hungUpAt = Date.now()));
        return;
      }
      if (script) {
        if (script.delayMs) await new Promise((resolve) => setTimeout(resolve, script.delayMs));
        const scripted = script.body ?? { code: script.code ?? 200, msg: script.message ?? "", message: script.message ?? "" };
        sendBody(response, script.status ?? 200, scripted);
        return;
      }
      const route = findRoute(table, request.method, path);
      if (!route) {
        sendBody(response, 404, { code: 404, msg: `请求地址'${path}'不存在` });
        return;
      }
      const answer = await route.handler(state, body, request, route.params);
      sendBody(response, 200, answer);
    } catch (error) {
      if (!response.headersSent) sendBody(response, 500, { code: 500, msg: String(error), message: String(error) });
    } finally {
      if (accountsFile) saveAccounts();
    }
  });
  const host = options.host ?? "127.0.0.1";
  await listen(server, options.port ?? 0, host);
  const origin = `http://${host}:${server.address().port}`;
  return {
    origin,
    apiBase: `${origin}${API}`,
    port: server.address().port,
    state,
    get requests() {
      return state.log;
    },
    reset: () => state.reset(),
    script: (...scripts) => control(state, "POST", "/__fake/script", scripts),
    seedImageTasks: (tasks) => control(state, "POST", "/__fake/image-tasks", { tasks }).tasks,
    finishImageTask: (taskId, outcome = {}) => {
      const answer = control(state, "POST", "/__fake/image-tasks/finish", { taskId, ...outcome }, origin);
      if (answer.status) throw new Error(answer.body.error);
      return answer.task;
    },
    close: () => closeServer(server),
  };
}

if (isProgram(import.meta.url)) {
  const backend = await startCloudBackend({
    port: portArgument("FAKE_CLOUD_PORT", 18071),
    emailCode: process.env.FAKE_CLOUD_EMAIL_CODE,
    captchaText: process.env.FAKE_CLOUD_CAPTCHA,
    accountsFile: process.argv.includes("--accounts") ? process.argv[process.argv.indexOf("--accounts") + 1] : undefined,
  });
  console.log(`cloud backend stand-in listening on ${backend.apiBase}`);
  closeOnSignals(backend);
}
