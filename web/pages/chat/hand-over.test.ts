import { beforeEach, describe, expect, it, vi } from "vitest";

import type { AgentEvent, ImageConfig, ImageRecord, RemoteClient } from "../../lib/agent-client/types";
import type { AssistantEntry, ConversationEntry, UserEntry } from "../../domain/agent/conversation/types";
import { testAgentRole } from "../../roles/test-support/agent-role";
import type { AgentMessageConfig, MentionConfirmResult } from "../../chat/mention-result";
import {
  BLANK_HAND_OVER,
  conversationAsMessages,
  handOverFailureText,
  handOverMessage,
  processMentionSend,
  rawContext,
  structuredSummary,
  type ConversationMessage,
  type HandOverDeps,
} from "./hand-over";

const user = (content: UserEntry["content"]): UserEntry => ({ type: "user", id: "u", content, timestamp: 0, status: "success" });
const assistant = (...texts: string[]): AssistantEntry => ({
  type: "assistant",
  id: "a",
  messageIds: [],
  timestamp: 0,
  status: "completed",
  blocks: texts.map((content, i) => ({ type: "text", id: `t${i}`, content, timestamp: 0, status: "completed" })),
});
const said = (role: ConversationMessage["role"], content: string): ConversationMessage => ({ role, content });

describe("conversationAsMessages", () => {
  it.each<[string, ConversationEntry[], ConversationMessage[]]>([
    ["a plain exchange", [user("你好"), assistant("在的")], [said("user", "你好"), said("assistant", "在的")]],
    ["the sender, pictures and an earlier summary are dropped", [user("<!--USER_ID:42-->\n<!--CONTEXT_SUMMARY:旧摘要-->\n看看<!--IMG_URL:http://x/a.png-->这张图")], [said("user", "看看这张图")]],
    ["a part list keeps its texts only", [user([{ type: "text", text: "第一段" }, { type: "image", data: "AA", mediaType: "image/png" }, { type: "text", text: "第二段" }])], [said("user", "第一段\n第二段")]],
    ["an answer's text blocks are joined, its tools skipped", [assistant("先查一下", " 查到了 ")], [said("assistant", "先查一下\n 查到了")]],
    ["empty entries and errors leave nothing", [user("<!--USER_ID:42-->\n"), assistant(""), { type: "error", id: "e", content: "坏了", timestamp: 0 }], []],
  ])("%s", (_case, entries, expected) => {
    expect(conversationAsMessages(entries)).toEqual(expected);
  });
});

describe("structuredSummary", () => {
  it("is empty for no messages", () => expect(structuredSummary([])).toBe(""));

  it("writes the recent messages, to-dos and decisions", () => {
    const messages = [
      said("user", "我们需要一个新标题"),
      said("assistant", "决定用问句开头"),
      said("user", "TODO 配图"),
      said("assistant", "好的"),
    ];
    expect(structuredSummary(messages)).toBe(
      "## 对话上下文摘要\n\n" +
        "### 最近对话\n[assistant]: 决定用问句开头...\n[user]: TODO 配图...\n[assistant]: 好的...\n\n" +
        "### 待办事项\n- 我们需要一个新标题...\n- TODO 配图...\n\n" +
        "### 决策点\n- 决定用问句开头...\n\n",
    );
  });

  it("cuts long messages and caps each section", () => {
    const long = "要做".repeat(80);
    const summary = structuredSummary(Array.from({ length: 7 }, () => said("user", long)));
    expect(summary).toBe(
      "## 对话上下文摘要\n\n### 最近对话\n" +
        Array(3).fill(`[user]: ${"要做".repeat(75)}...`).join("\n") +
        "\n\n### 待办事项\n" +
        Array(5).fill(`- ${"要做".repeat(50)}...`).join("\n") +
        "\n\n",
    );
  });
});

describe("rawContext", () => {
  it("keeps the last ten messages, one paragraph each", () => {
    const messages = Array.from({ length: 12 }, (_, i) => said(i % 2 ? "assistant" : "user", `第${i + 1}条`));
    expect(rawContext(messages)).toBe(
      Array.from({ length: 10 }, (_, i) => `[${(i + 2) % 2 ? "assistant" : "user"}]: 第${i + 3}条`).join("\n\n"),
    );
  });
});

const entryFor = (customMessage: string): AgentMessageConfig => ({
  agent: { id: "2", name: "文案写手", icon: "✍️" },
  customMessage,
  useCustomMessage: customMessage !== "",
});

describe("handOverMessage", () => {
  it.each<[string, Parameters<typeof handOverMessage>, string]>([
    ["context, text and instruction", ["raw", "[user]: 你好", "帮我写标题", entryFor("要口语化")], "<!--CONTEXT_RAW:[user]: 你好-->\n帮我写标题\n\n【附加指令】要口语化"],
    ["a context holding the terminator cannot end the marker", ["custom", "a --> b", "继续", undefined], "<!--CONTEXT_CUSTOM:a -- > b-->\n继续"],
    ["no context, no marker", ["summary", "", "继续", undefined], "继续"],
    ["an instruction the entry does not ask for", ["structured", "", "继续", { ...entryFor("要口语化"), useCustomMessage: false }], "继续"],
    ["nothing at all", ["raw", "", "  ", entryFor("")], BLANK_HAND_OVER],
  ])("%s", (_case, args, expected) => {
    expect(handOverMessage(...args)).toBe(expected);
  });

  it("names the agent in the failure text", () => {
    expect(handOverFailureText("文案写手", "Image not found")).toBe("转交给「文案写手」失败：Image not found");
  });
});

describe("processMentionSend", () => {
  const writer = testAgentRole(2, "文案写手", { systemPrompt: "写。" });
  const analyst = testAgentRole(3, "数据分析师", { systemPrompt: "算。" });
  const conversation = [user("早八通勤穿搭怎么拍"), assistant("先定场景")];
  const raw = "<!--CONTEXT_RAW:[user]: 早八通勤穿搭怎么拍\n\n[assistant]: 先定场景-->\n";

  let created: ImageConfig[];
  let sent: Record<string, unknown>[];
  let replies: Record<string, unknown>[];
  let records: (ImageRecord | Error)[];
  let failures: string[];
  let deps: HandOverDeps;

  beforeEach(() => {
    created = [];
    sent = [];
    replies = [];
    records = [];
    failures = [];
    vi.spyOn(console, "error").mockImplementation(() => {});
    const client = {
      request: async (type: string, data: Record<string, unknown>) => {
        sent.push({ type, ...data });
        return { type: `${type}_response`, timestamp: 0, data: replies.shift() ?? {} } as AgentEvent;
      },
    } as unknown as RemoteClient;
    deps = {
      agentsMap: { "2": writer, "3": analyst },
      client,
      createImage: async (config) => {
        created.push(config);
        const next = records.shift() ?? { imageId: `img-${created.length}` };
        if (next instanceof Error) throw next;
        return next;
      },
      onAgentFailed: (name, reason) => failures.push(handOverFailureText(name, reason)),
    };
  });

  const mention = (ids: string[]) => ({
    agents: ids.map((id) => ({ id, name: id === "2" ? "文案写手" : id === "3" ? "数据分析师" : "谁", icon: "🤖" })),
    content: "帮我出三个标题",
    conversations: conversation,
  });
  const result = (fields: Partial<MentionConfirmResult> = {}): MentionConfirmResult => ({
    contextFormat: "raw",
    agentConfigs: [],
    addToCurrentGroup: false,
    ...fields,
  });

  it("hands the raw conversation to two agents, one new session each", async () => {
    await processMentionSend(mention(["2", "3"]), result(), deps);
    expect(created.map((config) => [config.roleId, config.description, config.llmConfig])).toEqual([
      ["2", "与文案写手协作中", undefined],
      ["3", "与数据分析师协作中", undefined],
    ]);
    expect(created[0]?.systemPrompt?.startsWith("写。")).toBe(true);
    expect(sent).toEqual([
      { type: "message_send_request", imageId: "img-1", content: `${raw}帮我出三个标题` },
      { type: "message_send_request", imageId: "img-2", content: `${raw}帮我出三个标题` },
    ]);
    expect(failures).toEqual([]);
  });

  it("adds each agent's own instruction and passes custom context", async () => {
    const entries: AgentMessageConfig[] = [
      { agent: { id: "3", name: "数据分析师", icon: "🤖" }, customMessage: "只看数据", useCustomMessage: true },
      { agent: { id: "2", name: "文案写手", icon: "🤖" }, customMessage: "", useCustomMessage: false },
    ];
    await processMentionSend(mention(["2", "3"]), result({ contextFormat: "custom", customContext: "自定义背景", agentConfigs: entries }), deps);
    expect(sent.map((frame) => frame.content)).toEqual([
      "<!--CONTEXT_CUSTOM:自定义背景-->\n帮我出三个标题",
      "<!--CONTEXT_CUSTOM:自定义背景-->\n帮我出三个标题\n\n【附加指令】只看数据",
    ]);
  });

  it("sends the text alone when the conversation is empty", async () => {
    await processMentionSend({ ...mention(["2"]), conversations: [] }, result({ contextFormat: "structured" }), deps);
    expect(sent.map((frame) => frame.content)).toEqual(["帮我出三个标题"]);
  });

  it("skips an unknown role and goes on with the rest", async () => {
    await processMentionSend(mention(["404", "3"]), result(), deps);
    expect(created.map((config) => config.roleId)).toEqual(["3"]);
    expect(failures).toEqual([]);
  });

  it.each<[string, () => void, string]>([
    ["no session id", () => records.push({ imageId: "" }), "转交给「文案写手」失败：未能创建会话"],
    ["a failed create", () => records.push(new Error("Veyra not available")), "转交给「文案写手」失败：Veyra not available"],
    ["a refused send", () => replies.push({ error: "Image not found: img-1" }), "转交给「文案写手」失败：Image not found: img-1"],
    ["a send answered unsuccessful", () => replies.push({ success: false, message: "busy" }), "转交给「文案写手」失败：busy"],
  ])("reports %s and still tries the next agent", async (_case, arrange, failure) => {
    arrange();
    await processMentionSend(mention(["2", "3"]), result(), deps);
    expect(failures).toEqual([failure]);
    expect(sent.filter((frame) => frame.imageId === "img-2")).toHaveLength(1);
  });

  it("reports every agent when there is no client", async () => {
    await processMentionSend(mention(["2", "3"]), result(), { ...deps, client: null });
    expect(failures).toEqual(["转交给「文案写手」失败：智能体服务未连接", "转交给「数据分析师」失败：智能体服务未连接"]);
  });
});
