// The conversation summary call against the cloud backend stand-in.
import { describe, expect, it, vi } from "vitest";
import { useSignedInCloud } from "../testing/signed-in-cloud";
import { summarizeConversation } from "./conversation-summary";

vi.mock("../shell", async (importOriginal) => ({ ...(await importOriginal<typeof import("../shell")>()), isDesktopShell: () => false }));

const cloud = useSignedInCloud();

describe("summarizeConversation", () => {
  it("posts the messages with the user's token and answers the summary", async () => {
    const messages = [
      { role: "user", content: "早八通勤穿搭怎么拍" },
      { role: "assistant", content: "先定场景" },
    ];
    const answer = await summarizeConversation({ messages });

    expect(answer).toEqual({ code: 200, msg: "操作成功", data: { summary: "摘要：共 2 条消息，最后一条：先定场景" } });
    const [request] = cloud().requests;
    expect(request).toMatchObject({ method: "POST", path: "/agent/conversationSummary/summarize", body: { messages } });
    expect(request?.headers.authorization).toBe(`Bearer ${localStorage.getItem("Admin-Token")}`);
  });

  it("asks again for the same conversation at once, as a repeated hand-over does", async () => {
    const messages = [{ role: "user", content: "同一段对话" }];
    await summarizeConversation({ messages });
    const again = await summarizeConversation({ messages });
    expect(again.data?.summary).toBe("摘要：共 1 条消息，最后一条：同一段对话");
    expect(cloud().requests.filter((request) => request.path === "/agent/conversationSummary/summarize")).toHaveLength(2);
  });

  it("rejects when the backend refuses", async () => {
    cloud().script({ path: "/agent/conversationSummary/summarize", code: 500, message: "总结服务繁忙" });
    await expect(summarizeConversation({ messages: [] })).rejects.toThrow("总结服务繁忙");
  });

  it("is refused without a signed-in user", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    localStorage.removeItem("Admin-Token");
    cloud().state.tokens.clear();
    const answer = await summarizeConversation({ messages: [] }).catch((error: unknown) => error);
    expect(answer).toBe("无效的会话，或者会话已过期，请重新登录。");
  });
});
