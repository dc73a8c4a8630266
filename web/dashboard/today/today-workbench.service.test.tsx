// The today workbench against the memory and data service stand-ins: where each part comes from,
// and that a service which cannot be read says so instead of passing for an empty one.
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { attachDialogHost, type Toast } from "../../lib/dialogs";
import { useMemoryStandIn } from "../../lib/testing/memory-stand-in";
import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { localDateKey } from "./today-dates";
import { TodayWorkbench } from "./today-workbench";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-build-env"));

const memory = useMemoryStandIn();
const dataService = useFakeService();

const ME = "5f0000000000000000000001";
const at = (daysAgo: number) => {
  const now = new Date();
  return localDateKey(new Date(now.getFullYear(), now.getMonth(), now.getDate() - daysAgo, 12));
};
const note = (id: number, title: string, published_at: string, counts: Record<string, number> = {}) => ({
  note_id: `64c0000000000000000000${String(id).padStart(2, "0")}`,
  title,
  published_at,
  ...counts,
});
const fixture = () => ({
  account: { user_id: ME, nickname: "我的小店" },
  bloggers: [
    {
      user_id: ME,
      nickname: "我的小店",
      notes: [
        note(1, "昨天的早八穿搭", at(1), { like_count: 12, collect_count: 3, comment_count: 1 }),
        note(2, "今天的周末露营", at(0), { like_count: 5, collect_count: 2 }),
        note(3, "前天的旧笔记", at(2)),
      ],
    },
  ],
  drafts: [
    { id: 1, title: "待发一", status: "draft" },
    { id: 2, title: "定时的", status: "scheduled" },
    { id: 3, title: "发过的", status: "published" },
  ],
});

let toasts: Toast[];
let detach: () => void;
beforeEach(async () => {
  await dataService.control.reset(fixture());
  toasts = [];
  detach = attachDialogHost({ addToast: (toast) => toasts.push(toast), showConfirm: () => {}, showPrompt: () => {} });
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  detach();
  vi.restoreAllMocks();
});

async function openPage() {
  render(
    <MemoryRouter>
      <TodayWorkbench />
    </MemoryRouter>,
  );
  // A read that fails with a 5xx is asked twice more before the page hears of it.
  await screen.findByText("昨日发布", undefined, { timeout: 20_000 });
}

const paragraph = (text: string) => screen.getByText((_, element) => element?.tagName === "P" && element.textContent === text);

describe("the workbench", () => {
  it("shows the cached profile's notes of yesterday and today, the drafts to publish and the memory's parts", async () => {
    memory().seed({ global: { profile: { subject: "**国货护肤**品店铺\n第二行" }, preferences: { shelf: "洁面 · 99 元\n<b>面霜</b>" } } });
    await openPage();
    expect(screen.getByTestId("operating-subject").textContent).toBe("国货护肤品店铺");
    expect(screen.getByText(`${at(1)} · 1 篇`)).toBeTruthy();
    expect(screen.getByText("昨天的早八穿搭")).toBeTruthy();
    expect(screen.getByText("赞 12 · 收 3 · 评 1")).toBeTruthy();
    expect(screen.getByText("今日已发 1 篇")).toBeTruthy();
    expect(screen.getByText("赞 5 · 收 2")).toBeTruthy();
    expect(screen.queryByText("前天的旧笔记")).toBeNull();
    expect(paragraph("待发布 1 篇")).toBeTruthy();
    expect(screen.getByRole("link", { name: "去草稿箱继续处理 →" }).getAttribute("href")).toBe("/ops/drafts");
    expect(screen.getByText("已填写")).toBeTruthy();
    expect(screen.getByTestId("shelf").textContent).toBe("洁面 · 99 元\n<b>面霜</b>");

    const [request] = await dataService.control.requests({ method: "GET", path: "/v1/user/profile" });
    expect(request?.query).toEqual({ cache_only: "true", source: "dom" });
  });

  it("asks to fill in what is missing", async () => {
    memory().seed({ global: { profile: { subject: "** **" }, preferences: {} } });
    await dataService.control.reset({ ...fixture(), drafts: [] });
    await openPage();
    expect(await screen.findByText(/未设置运营主体 ·/)).toBeTruthy();
    expect(screen.getAllByRole("link", { name: "立即填写" }).map((link) => link.getAttribute("href"))).toEqual(["/onboarding/profile", "/onboarding/profile"]);
    expect(screen.getByText("未填写")).toBeTruthy();
    expect(screen.getByText("没有待发布的草稿")).toBeTruthy();
  });

  it("says the memory and the drafts could not be read rather than that they are empty", async () => {
    await memory().fail({ path: "/api/global", status: 500, body: "down" });
    dataService.control.addFault({ route: "GET /v1/drafts", status: 500 });
    await openPage();
    await screen.findByText("运营主体读取失败 · 记忆服务暂时没有响应");
    expect(screen.getByText("读取失败")).toBeTruthy();
    expect(screen.queryByText("未填写")).toBeNull();
    expect(screen.queryByText(/未设置运营主体/)).toBeNull();
    expect(screen.getByText("草稿读取失败 · 点右上「手动刷新」再试一次")).toBeTruthy();
    expect(screen.queryByText("没有待发布的草稿")).toBeNull();
    expect(console.error).toHaveBeenCalledWith("[TodayWorkbench] load failed:", expect.anything());
  });

  it("collects afresh on 手动刷新 and keeps what it showed when that fails", async () => {
    memory().seed({ global: { profile: { subject: "国货护肤品店铺" }, preferences: {} } });
    await openPage();
    dataService.control.addFault({ route: "GET /v1/user/profile", envelope: { success: false, message: "Chrome 插件未连接" } });
    fireEvent.click(screen.getByRole("button", { name: "手动刷新" }));
    expect(screen.getByRole("button", { name: "刷新中…" }).getAttribute("title")).toBe("主动触发一次采集，从小红书拉最新数据（会消耗账号行为额度）");
    await waitFor(() => expect(toasts.map(({ message }) => message)).toEqual(["刷新失败：Chrome 插件未连接"]));
    expect(screen.getByText("昨天的早八穿搭")).toBeTruthy();
    expect(screen.getByRole("button", { name: "手动刷新" })).toBeTruthy();
    const asked = await dataService.control.requests({ method: "GET", path: "/v1/user/profile" });
    expect(asked.map((request) => request.query)).toEqual([
      { cache_only: "true", source: "dom" },
      { refresh: "true", source: "dom" },
    ]);
  });
});
