// The drafts tab against the data service stand-in: the cards' badges and actions, a draft opened
// from the address, the editor's limits and tag rules, and the session "AI润色发布" starts.
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MemoryRouter, Route, Routes, useLocation, useNavigationType } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { ImageConfig } from "../../lib/agent-client/types";
import { USER_ASSETS_EXPLAINER } from "../../chat/inject-common-context";
import { attachDialogHost } from "../../lib/dialogs";
import { makePng, useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { testAgentRole } from "../../roles/test-support/agent-role";
import { asksForRoleManagement } from "../../roles/role-management-route";
import type { AgentRole } from "../../domain/agent-role";
import { MainContextProvider, type MainContextValue } from "../../domain/main-context";
import { DraftsTab } from "./drafts-tab";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
// The agent picker reaches the cloud client, which reads the rest of the build settings.
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-build-env"));

const service = useFakeService();

const at = (day: number) => `2026-03-0${day}T08:00:00.000Z`;
const FIXTURE = {
  drafts: [
    { id: 1, title: "早八通勤穿搭", content: "三套十分钟出门的搭配。", tags: ["穿搭", "通勤", "早八", "上班", "OOTD"], status: "draft", updated_at: at(4) },
    { id: 2, title: "周末露营清单", content: "第一次露营要带的东西。", status: "published", updated_at: at(3) },
    { id: 3, title: "面试穿搭", content: "", status: "scheduled", updated_at: at(2) },
    { id: 4, title: "", content: "发布没成功的一篇", status: "failed", updated_at: at(1) },
  ],
};

const WRITER = testAgentRole(7, "文案写手", { systemPrompt: "你是一名文案写手。", disallowedTools: ["WebFetch"] });

let toasts: string[];
let detach: () => void;
let context: { createImage: ReturnType<typeof vi.fn>; setPendingMessage: ReturnType<typeof vi.fn>; setCurrentImageId: ReturnType<typeof vi.fn> };

beforeEach(async () => {
  await service.control.reset(FIXTURE);
  toasts = [];
  detach = attachDialogHost({ addToast: (toast) => toasts.push(toast.message), showConfirm: (pending) => pending.resolve(true), showPrompt: (pending) => pending.resolve(null) });
  context = { createImage: vi.fn(async () => ({ imageId: "img-9" })), setPendingMessage: vi.fn(), setCurrentImageId: vi.fn() };
});

afterEach(() => {
  cleanup();
  detach();
  vi.restoreAllMocks();
});

function Where() {
  const location = useLocation();
  const roles = asksForRoleManagement(location.state) ? " (角色管理)" : "";
  return <output data-testid="where">{`${useNavigationType()} ${location.pathname}${location.search}${roles}`}</output>;
}

function show(path = "/create/drafts", agents: AgentRole[] = []) {
  const value = { agents, ...context } as unknown as MainContextValue;
  render(
    <MainContextProvider value={value}>
      <MemoryRouter initialEntries={[path]}>
        <Routes>
          <Route path="/create/drafts" element={<DraftsTab />} />
          <Route path="/chat" element={<p>chat</p>} />
          <Route path="/create/chat" element={<p>chat</p>} />
        </Routes>
        <Where />
      </MemoryRouter>
    </MainContextProvider>,
  );
}

const card = (title: string) => screen.findByRole("article", { name: title });
const where = () => screen.getByTestId("where").textContent;
const editorTitle = () => screen.queryByRole<HTMLInputElement>("textbox", { name: "标题" });
const requests = (method: string, path: string) => service.control.requests({ method, path });

describe("the cards", () => {
  it.each([
    ["早八通勤穿搭", "草稿", ["编辑", "发布", "预览", "删除"]],
    ["周末露营清单", "已发布", ["预览", "删除"]],
    ["面试穿搭", "定时", ["预览", "删除"]],
    ["无标题", "失败", ["预览", "删除"]],
  ])("%s shows %s and offers %j", async (title, badge, actions) => {
    show();
    const found = within(await card(title));
    expect(found.getByText(badge)).toBeTruthy();
    expect(found.getAllByRole("button").map((button) => button.textContent)).toEqual(actions);
  });

  it("counts the drafts and shows three tags and how many more", async () => {
    show();
    const first = within(await card("早八通勤穿搭"));
    expect(first.getByRole("list", { name: "标签" }).textContent).toBe("#穿搭#通勤#早八+2");
    expect(screen.getByText("4 篇")).toBeTruthy();
    expect(within(await card("面试穿搭")).getByText("暂无内容")).toBeTruthy();
  });
});

describe("loading", () => {
  it.each([
    ["a refusal shows the service's words", { route: "GET /v1/drafts", envelope: { success: false, message: "数据库忙" }, times: 1 }, "数据库忙"],
    // The client's own words for a list refused without any.
    ["a refusal without words", { route: "GET /v1/drafts", envelope: { success: false }, times: 1 }, "获取失败"],
    ["no answer at all", { route: "GET /v1/drafts", status: 404, times: 1 }, "网络错误"],
  ])("%s, and 重试 loads again", async (_case, fault, text) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    service.control.addFault(fault);
    show();
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toBe(`${text}重试`);
    fireEvent.click(within(alert).getByRole("button", { name: "重试" }));
    await card("早八通勤穿搭");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("an empty box says how to start", async () => {
    await service.control.reset({ drafts: [] });
    show();
    expect(await screen.findByText("暂无草稿")).toBeTruthy();
    expect(screen.getByText("点击「新建草稿」开始创作")).toBeTruthy();
    expect(screen.getByText("0 篇")).toBeTruthy();
  });
});

describe("a draft named in the address", () => {
  it.each([
    ["a listed draft opens once", "?draftId=2", "周末露营清单", "REPLACE /create/drafts"],
    ["other parameters stay", "?draftId=1&from=library", "早八通勤穿搭", "REPLACE /create/drafts?from=library"],
    ["a draft not listed opens nothing", "?draftId=99", null, "REPLACE /create/drafts"],
  ])("%s", async (_case, search, title, after) => {
    show(`/create/drafts${search}`);
    await waitFor(() => expect(where()).toBe(after));
    if (title === null) {
      await card("早八通勤穿搭");
      expect(editorTitle()).toBeNull();
      return;
    }
    expect(editorTitle()?.value).toBe(title);
    expect(screen.getByRole("heading", { name: "编辑草稿" })).toBeTruthy();
    // Closed and reloaded, the list does not open it again.
    fireEvent.click(screen.getByRole("button", { name: "取消" }));
    fireEvent.click(screen.getByRole("button", { name: "刷新" }));
    await waitFor(async () => expect((await requests("GET", "/v1/drafts")).filter((r) => r.path === "/v1/drafts")).toHaveLength(2));
    await card("早八通勤穿搭");
    expect(editorTitle()).toBeNull();
  });
});

describe("the editor", () => {
  const openNew = async () => {
    show();
    await card("早八通勤穿搭");
    fireEvent.click(screen.getByRole("button", { name: "新建草稿" }));
    return screen.getByRole("dialog", { name: "新建草稿" });
  };

  it("holds the title to 20 characters, the body to 1,000 and the pictures to 18", async () => {
    const dialog = within(await openNew());
    expect(dialog.getByRole<HTMLInputElement>("textbox", { name: "标题" }).maxLength).toBe(20);
    expect(dialog.getByRole<HTMLTextAreaElement>("textbox", { name: "正文" }).maxLength).toBe(1000);
    fireEvent.change(dialog.getByRole("textbox", { name: "标题" }), { target: { value: "早餐" } });
    expect(dialog.getByText("2/20")).toBeTruthy();
    expect(dialog.getByText("0/1000")).toBeTruthy();
    expect(dialog.getByText("图片 (0/18)")).toBeTruthy();
  });

  it.each([
    [17, "图片 (17/18)", true],
    [18, "图片 (18/18)", false],
  ])("with %d pictures it shows %s and offers the upload: %s", async (count, label, offered) => {
    const images = Array.from({ length: count }, (_, i) => `/data/draft_images/p${i}.png`);
    await service.control.reset({ drafts: [{ id: 5, title: "图很多", images }] });
    show("/create/drafts?draftId=5");
    const dialog = within(await screen.findByRole("dialog", { name: "编辑草稿" }));
    expect(dialog.getByText(label)).toBeTruthy();
    expect(dialog.queryByRole("button", { name: "上传" }) !== null).toBe(offered);
  });

  it("adds tags trimmed, without the leading #, each once, by Enter or 添加", async () => {
    const dialog = within(await openNew());
    const input = dialog.getByRole("textbox", { name: "添加标签" });
    const steps: [string, "Enter" | "添加"][] = [["  #穿搭 ", "Enter"], ["穿搭", "Enter"], ["#", "添加"], ["   ", "Enter"], ["##早八", "添加"]];
    for (const [text, how] of steps) {
      fireEvent.change(input, { target: { value: text } });
      if (how === "Enter") fireEvent.keyDown(input, { key: "Enter" });
      else fireEvent.click(dialog.getByRole("button", { name: "添加" }));
      expect((input as HTMLInputElement).value).toBe("");
    }
    expect(dialog.getByRole("list", { name: "标签" }).textContent).toBe("#穿搭#早八");
    fireEvent.click(dialog.getByRole("button", { name: "移除标签 穿搭" }));
    expect(dialog.getByRole("list", { name: "标签" }).textContent).toBe("#早八");
  });

  it("asks for a title, then creates the draft with its picture and closes", async () => {
    const dialog = within(await openNew());
    fireEvent.click(dialog.getByRole("button", { name: "创建草稿" }));
    expect(toasts).toEqual(["请输入标题"]);
    expect(await requests("POST", "/v1/drafts")).toEqual([]);

    const file = new File([new Uint8Array(makePng("cover"))], "cover.png", { type: "image/png" });
    fireEvent.change(screen.getByTestId("draft-tab-image-chooser"), { target: { files: [file] } });
    await waitFor(() => expect(dialog.getByText("图片 (1/18)")).toBeTruthy());
    fireEvent.change(dialog.getByRole("textbox", { name: "标题" }), { target: { value: "燕麦杯" } });
    fireEvent.change(dialog.getByRole("textbox", { name: "正文" }), { target: { value: "五分钟做好。" } });
    fireEvent.click(dialog.getByRole("button", { name: "创建草稿" }));
    await card("燕麦杯");
    expect(screen.queryByRole("dialog", { name: "新建草稿" })).toBeNull();
    const [created] = (await requests("POST", "/v1/drafts")).filter((request) => request.path === "/v1/drafts");
    expect(created?.body).toEqual({ title: "燕麦杯", content: "五分钟做好。", images: [expect.stringMatching(/img_\d+_[0-9a-f]+\.png$/)], tags: [] });
  });
});

describe("AI润色发布", () => {
  // Outside the shell the common context finds no workspace folders and says so.
  beforeEach(() => void vi.spyOn(console, "warn").mockImplementation(() => {}));

  const choosePublish = async (agents: AgentRole[]) => {
    show("/create/drafts", agents);
    fireEvent.click(within(await card("早八通勤穿搭")).getByRole("button", { name: "发布" }));
    return within(screen.getByRole("dialog", { name: "发布草稿" }));
  };

  it("is offered only when there are agents", async () => {
    const dialog = await choosePublish([]);
    expect(dialog.getByText("「早八通勤穿搭」将如何发布？")).toBeTruthy();
    expect(dialog.getAllByRole("button").map((button) => button.textContent)).toEqual(["直接发布", "取消"]);
  });

  it("starts the chosen agent's session, leaves it the draft to polish and goes to the chat", async () => {
    const before = Date.now();
    fireEvent.click((await choosePublish([WRITER])).getByRole("button", { name: "AI润色发布" }));
    fireEvent.click(await screen.findByRole("button", { name: /文案写手/ }));
    await waitFor(() => expect(where()).toBe("PUSH /chat"));
    const [[config]] = context.createImage.mock.calls as [[ImageConfig]];
    expect(config).toEqual({
      roleId: "7",
      name: expect.stringMatching(/^7_\d+$/),
      description: "与文案写手协作中",
      systemPrompt: "你是一名文案写手。" + USER_ASSETS_EXPLAINER,
      disallowedTools: ["WebFetch"],
    });
    expect(Number(config.name!.slice(2))).toBeGreaterThanOrEqual(before);
    expect(context.setPendingMessage).toHaveBeenCalledWith("查看并润色id为1的小红书草稿箱然后发布");
    expect(context.setCurrentImageId).toHaveBeenCalledWith("img-9");
  });

  it("管理角色 opens role management in the chat", async () => {
    fireEvent.click((await choosePublish([WRITER])).getByRole("button", { name: "AI润色发布" }));
    fireEvent.click(await screen.findByRole("button", { name: "管理角色" }));
    await waitFor(() => expect(where()).toBe("PUSH /create/chat (角色管理)"));
    expect(screen.queryByRole("dialog", { name: "选择智能体" })).toBeNull();
  });

  it("a session that cannot be made is logged and told, and the tab stays", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    context.createImage.mockRejectedValueOnce(new Error("veyra 未连接"));
    fireEvent.click((await choosePublish([WRITER])).getByRole("button", { name: "AI润色发布" }));
    fireEvent.click(await screen.findByRole("button", { name: /文案写手/ }));
    await waitFor(() => expect(toasts).toEqual(["新建会话失败: veyra 未连接"]));
    expect(logged.mock.calls[0]?.slice(0, 2)).toEqual(["[DraftsTab]", "Failed to create session:"]);
    expect(where()).toBe("POP /create/drafts");
    expect(context.setPendingMessage).not.toHaveBeenCalled();
  });
});
