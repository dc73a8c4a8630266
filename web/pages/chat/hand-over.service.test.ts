// The summary hand-over: the conversation goes to the cloud backend stand-in for its summary,
// which every mentioned agent then receives.
import { beforeEach, describe, expect, it, vi } from "vitest";

import type { AgentEvent, RemoteClient } from "../../lib/agent-client/types";
import type { ConversationEntry } from "../../domain/agent/conversation/types";
import { useSignedInCloud } from "../../lib/testing/signed-in-cloud";
import { testAgentRole } from "../../roles/test-support/agent-role";
import { handOverFailureText, processMentionSend, type HandOverDeps } from "./hand-over";

vi.mock("../../lib/shell", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../lib/shell")>()),
  isDesktopShell: () => false,
}));

const cloud = useSignedInCloud();

const conversation: ConversationEntry[] = [
  { type: "user", id: "u1", content: "<!--USER_ID:1-->\n早八通勤穿搭怎么拍", timestamp: 0, status: "success" },
  {
    type: "assistant",
    id: "a1",
    messageIds: [],
    timestamp: 0,
    status: "completed",
    blocks: [{ type: "text", id: "t1", content: "先定场景", timestamp: 0, status: "completed" }],
  },
];
const pending = {
  agents: [
    { id: "2", name: "文案写手", icon: "🤖" },
    { id: "3", name: "数据分析师", icon: "🤖" },
  ],
  content: "帮我出三个标题",
  conversations: conversation,
};
const summary = { contextFormat: "summary" as const, agentConfigs: [], addToCurrentGroup: false };

let sent: unknown[];
let failures: string[];
let deps: HandOverDeps;
beforeEach(() => {
  sent = [];
  failures = [];
  vi.spyOn(console, "error").mockImplementation(() => {});
  let made = 0;
  deps = {
    agentsMap: { "2": testAgentRole(2, "文案写手"), "3": testAgentRole(3, "数据分析师") },
    createImage: async () => ({ imageId: `img-${++made}` }),
    client: {
      request: async (type: string, data: Record<string, unknown>) => {
        sent.push(data.content);
        return { type, timestamp: 0, data: {} } as AgentEvent;
      },
    } as unknown as RemoteClient,
    onAgentFailed: (name, reason) => failures.push(handOverFailureText(name, reason)),
  };
});

describe("a summary hand-over", () => {
  it("sends the cloud's summary of the conversation to every agent", async () => {
    await processMentionSend(pending, summary, deps);

    const asked = cloud().requests.filter((request) => request.path === "/agent/conversationSummary/summarize");
    expect(asked.map((request) => request.body)).toEqual([
      { messages: [{ role: "user", content: "早八通勤穿搭怎么拍" }, { role: "assistant", content: "先定场景" }] },
    ]);
    const message = "<!--CONTEXT_SUMMARY:摘要：共 2 条消息，最后一条：先定场景-->\n帮我出三个标题";
    expect(sent).toEqual([message, message]);
    expect(failures).toEqual([]);
  });

  it("sends the text alone when the answer has no summary", async () => {
    cloud().script({ path: "/agent/conversationSummary/summarize", body: { code: 200, msg: "操作成功", data: {} } });
    await processMentionSend(pending, summary, deps);
    expect(sent).toEqual(["帮我出三个标题", "帮我出三个标题"]);
  });

  it("asks no agent and reports each when the summary fails", async () => {
    cloud().script({ path: "/agent/conversationSummary/summarize", code: 500, message: "总结服务繁忙" });
    await processMentionSend(pending, summary, deps);
    expect(sent).toEqual([]);
    expect(failures).toEqual(["转交给「文案写手」失败：总结服务繁忙", "转交给「数据分析师」失败：总结服务繁忙"]);
    expect(console.error).toHaveBeenCalledWith("[ChatPage]", "processMentionSend failed:", "总结服务繁忙");
  });
});
