// The memory page against the memory and data service stand-ins: what is typed survives a switch
// of item, and an account snapshot made from platform names stays text.
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { type AnsweringDialogs, attachAnsweringDialogs } from "../lib/testing/answering-dialogs";
import { useMemoryStandIn } from "../lib/testing/memory-stand-in";
import { useFakeService } from "../lib/xiaohongshu-api/test-support/fake-service";
import { MemoryPage } from "./memory-page";

vi.mock("../lib/shell", () => import("../lib/xiaohongshu-api/test-support/service-target"));
// The page also reaches the cloud client, which reads the rest of the build settings.
vi.mock("../lib/build-env", () => import("../lib/xiaohongshu-api/test-support/service-build-env"));

const memory = useMemoryStandIn();
const dataService = useFakeService();

let dialogs: AnsweringDialogs;

beforeEach(async () => {
  await dataService.control.reset({ bloggers: [] });
  dialogs = attachAnsweringDialogs();
});

afterEach(() => {
  cleanup();
  dialogs.detach();
  vi.restoreAllMocks();
});

const items = () => screen.getByRole("navigation", { name: "记忆项" });
const choose = (label: string) => fireEvent.click(within(items()).getByRole("button", { name: label }));
const saves = () => memory().requests.filter((request) => request.method === "POST" && request.path.startsWith("/api/global/"));

describe("switching items while the text is unsaved", () => {
  it("saves it under the field it was typed into, and the new item keeps its own text", async () => {
    memory().seed({ global: { profile: { audience: "25-35 岁城市女性" }, preferences: {} } });
    render(<MemoryPage />);
    const subject = await screen.findByRole<HTMLTextAreaElement>("textbox", { name: "主体简介" });
    fireEvent.change(subject, { target: { value: "云南小包团" } });
    choose("目标人群");

    await waitFor(() => expect(saves().map((request) => [request.path, request.body])).toEqual([["/api/global/profile", { field: "subject", content: "云南小包团" }]]));
    expect(screen.getByTitle("点击进入编辑").textContent).toBe("25-35 岁城市女性");
    await waitFor(() => expect(screen.getByRole("status", { name: "保存状态" }).textContent).toBe(""));

    choose("主体简介");
    expect(await screen.findByTitle("点击进入编辑")).toHaveProperty("textContent", "云南小包团");
    expect(screen.getByRole("status", { name: "保存状态" }).textContent).toBe("");
  });

  it("tells in a toast when that save fails, leaving the new item's status alone", async () => {
    await memory().fail({ path: "/api/global/preferences", status: 500, body: "disk full" });
    render(<MemoryPage />);
    choose("核心关键词");
    fireEvent.change(await screen.findByRole("textbox", { name: "核心关键词" }), { target: { value: "大理私家团" } });
    choose("内容风格");

    await waitFor(() => expect(dialogs.toasts.map(({ type, message }) => [type, message])).toEqual([["error", "「核心关键词」保存失败: memory-mcp /api/global/preferences 500: disk full"]]));
    expect(screen.getByRole("status", { name: "保存状态" }).textContent).toBe("");
    expect(screen.getByRole<HTMLTextAreaElement>("textbox", { name: "内容风格" }).value).toBe("");
  });
});

describe("opened for one role inside the chat", () => {
  it("lists only that role, shows its memories and goes back with 返回对话", async () => {
    memory().seed({ roleMemories: { "c-writer": { [new Date().toISOString().slice(0, 10)]: ["写手偏爱短句"] } } });
    const onBack = vi.fn();
    render(<MemoryPage roleId="c-writer" roleName="文案写手" roleIcon="📝" onBack={onBack} />);

    expect(within(items()).getAllByRole("region").map((section) => section.getAttribute("aria-label"))).toEqual(["我的画像", "运营资产", "当前角色"]);
    const roles = within(within(items()).getByRole("region", { name: "当前角色" })).getAllByRole("button");
    expect(roles.map((role) => [role.textContent, role.getAttribute("aria-current")])).toEqual([["📝文案写手", "true"]]);
    expect((await screen.findByText(/写手偏爱短句/)).textContent).toMatch(/^## 📅 \d{4}-\d{2}-\d{2}\n\n写手偏爱短句$/);
    fireEvent.click(within(items()).getByRole("button", { name: "返回对话" }));
    expect(onBack).toHaveBeenCalledTimes(1);
  });

  it("leaving the page with unsaved text saves it", async () => {
    const view = render(<MemoryPage roleId="c-writer" roleName="文案写手" roleIcon="📝" />);
    choose("变现路径");
    fireEvent.change(await screen.findByRole("textbox", { name: "变现路径" }), { target: { value: "私域成单" } });
    view.unmount();
    await waitFor(() => expect(saves().map((request) => request.body)).toEqual([{ field: "monetization", content: "私域成单" }]));
  });
});

describe("the account snapshot", () => {
  it("shows a platform nickname with markup as text, never as an element", async () => {
    const nickname = "<img src=x onerror=alert(1)>";
    memory().seed({ accounts: [{ userId: "5f00000000000000000000a1", nickname }], active: "5f00000000000000000000a1" });
    render(<MemoryPage />);
    choose("我的账号");
    const sync = await screen.findByRole("button", { name: "从我的账号同步" });
    await waitFor(() => expect(sync).toHaveProperty("disabled", false));
    fireEvent.click(sync);

    const preview = await screen.findByTitle("点击进入编辑");
    expect(preview.querySelector("h4")?.textContent).toBe(`小红书 @${nickname}`);
    expect(preview.querySelector("img")).toBeNull();
    expect(dialogs.toasts.map(({ message }) => message)).toEqual(["已同步 1 个账号, 1 个缺档案 (去博主管理刷新一次再同步会更全)"]);
    // Synced text waits for the user: nothing was saved.
    expect(saves()).toEqual([]);
  });

  const ACCOUNT = { userId: "5f00000000000000000000a1", nickname: "小鹿" };
  const syncOver = async (stored: string) => {
    memory().seed({ accounts: [ACCOUNT], active: ACCOUNT.userId, global: { profile: { "account-snapshot": stored }, preferences: {} } });
    const view = render(<MemoryPage />);
    choose("我的账号");
    expect((await screen.findByTitle("点击进入编辑")).textContent).toBe(stored);
    const sync = await screen.findByRole("button", { name: "从我的账号同步" });
    await waitFor(() => expect(sync).toHaveProperty("disabled", false));
    fireEvent.click(sync);
    await waitFor(() => expect(screen.getByTitle("点击进入编辑").textContent).toContain("小红书 @小鹿"));
    expect(dialogs.questions.map((question) => question.title)).toEqual(["覆盖现有内容?"]);
    return view;
  };

  it.each<[string, (view: ReturnType<typeof render>) => boolean]>([
    ["another item is chosen", () => (choose("目标人群"), true)],
    ["the page is left", (view) => (view.unmount(), false)],
  ])("a synced text nobody edited or saved is dropped when %s", async (_case, leave) => {
    const view = await syncOver("我手写的备注");
    if (!leave(view)) render(<MemoryPage />);
    // A save of another field afterwards marks the point by which any save of the snapshot
    // would have been sent.
    choose("主体简介");
    fireEvent.change(await screen.findByRole("textbox", { name: "主体简介" }), { target: { value: "云南小包团" } });
    choose("核心关键词");
    await waitFor(() => expect(saves().map((request) => request.body)).toContainEqual({ field: "subject", content: "云南小包团" }));
    expect(saves().map((request) => request.body)).toEqual([{ field: "subject", content: "云南小包团" }]);
    choose("我的账号");
    expect((await screen.findByTitle("点击进入编辑")).textContent).toBe("我手写的备注");
  });

  it("a synced text the user then edits is saved as typed text is", async () => {
    await syncOver("我手写的备注");
    fireEvent.click(screen.getByTitle("点击进入编辑"));
    const box = screen.getByRole<HTMLTextAreaElement>("textbox", { name: "我的账号" });
    fireEvent.change(box, { target: { value: `${box.value}\n补一句` } });
    choose("目标人群");
    await waitFor(() => expect(saves()).toHaveLength(1));
    expect(saves()[0]?.body).toMatchObject({ field: "account-snapshot", content: expect.stringMatching(/小红书 @小鹿[\s\S]*\n补一句$/) });
  });
});
