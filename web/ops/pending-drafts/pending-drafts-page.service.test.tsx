// The pending-drafts page against the data service stand-in: the two lists, syncing into the
// platform's draft box, copying the text, saving the pictures and deleting, with what each says
// when the service refuses or cannot be reached.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { type AnsweringDialogs, attachAnsweringDialogs } from "../../lib/testing/answering-dialogs";
import { recordSavedFiles, type SavedFile } from "../../lib/testing/saved-files";
import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { PendingDraftsPage } from "./pending-drafts-page";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));

const service = useFakeService();

const FIXTURE = {
  drafts: [
    { id: 1, title: "早八通勤穿搭", content: "三套十分钟出门的搭配。", tags: ["穿搭", "通勤"], images: ["/data/draft_images/a.png", "b.png"], updated_at: "2026-03-02T08:00:00.000Z" },
    { id: 2, title: "a/b 的清单", content: "", tags: [], images: ["c.png"], status: "scheduled", updated_at: "2026-03-01T08:00:00.000Z" },
    { id: 3, title: "周末露营清单", content: "已经发出去了", status: "published", updated_at: "2026-02-20T08:00:00.000Z" },
  ],
};

let dialogs: AnsweringDialogs;
beforeEach(async () => {
  await service.control.reset(FIXTURE);
  dialogs = attachAnsweringDialogs();
});
afterEach(() => {
  cleanup();
  dialogs.detach();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const shown = () => dialogs.toasts.map(({ type, message }) => `${type}:${message}`);
const card = (title: string) => screen.getByRole("article", { name: title });
const button = (title: string, name: string | RegExp) => within(card(title)).getByRole("button", { name });

async function openPage() {
  render(<PendingDraftsPage />);
  await screen.findByRole("article", { name: "早八通勤穿搭" });
}

describe("the lists", () => {
  it("puts every draft that is not published among the pending ones", async () => {
    await openPage();
    expect(screen.getByText("2 篇待发 · 1 篇已发")).toBeTruthy();
    const pending = within(screen.getByRole("list", { name: "待发布草稿" })).getAllByRole("article").map((item) => item.getAttribute("aria-label"));
    expect(pending).toEqual(["早八通勤穿搭", "a/b 的清单"]);
    expect(within(screen.getByRole("list", { name: "已发布草稿" })).getByText("周末露营清单")).toBeTruthy();
    expect(button("早八通勤穿搭", "保存图片 (2)")).toBeTruthy();
    expect(within(card("早八通勤穿搭")).getByText("+1")).toBeTruthy();
    expect(within(card("早八通勤穿搭")).getAllByRole("listitem").map((item) => item.textContent)).toContain("#通勤");
  });

  it("says so when nothing waits, and keeps the list when a reload fails", async () => {
    await service.control.reset({ drafts: [FIXTURE.drafts[2]] });
    render(<PendingDraftsPage />);
    expect(await screen.findByText("没有待发草稿")).toBeTruthy();
    expect(screen.getByText("从爆款库一键拆解后,草稿会出现在这里")).toBeTruthy();

    service.control.addFault({ route: "GET /v1/drafts", envelope: { success: false, message: "数据库忙" } });
    fireEvent.click(screen.getByRole("button", { name: "刷新" }));
    expect((await screen.findByRole("alert")).textContent).toContain("草稿加载失败：数据库忙");
    expect(screen.getByText("周末露营清单")).toBeTruthy();
  });
});

describe("同步到小红书", () => {
  it.each<[string, Record<string, unknown> | null, string, string]>([
    ["the service took it", null, "已同步", "已同步到小红书草稿箱"],
    ["the service refused", { envelope: { success: false, message: "小红书账号未连接，请先登录" } }, "同步失败", "小红书账号未连接，请先登录"],
    ["the service refused without a reason", { envelope: { success: false } }, "同步失败", "同步失败"],
    ["the answer was not the service's", { htmlBody: true }, "同步失败", "响应解析失败"],
  ])("%s", async (_case, fault, label, note) => {
    if (fault) service.control.addFault({ route: "POST /v1/drafts/1/publish", ...fault });
    await openPage();
    fireEvent.click(button("早八通勤穿搭", "同步到小红书"));
    expect(button("早八通勤穿搭", "同步中…")).toHaveProperty("disabled", true);
    await waitFor(() => expect(button("早八通勤穿搭", label)).toBeTruthy());
    expect(within(card("早八通勤穿搭")).getByRole("status").textContent).toContain(note);
    const [request] = await service.control.requests({ method: "POST", path: "/v1/drafts/1/publish" });
    expect(request?.body).toEqual({ finalAction: "save_draft" });
  });

  it("asks the service once however often the button is pressed", async () => {
    await openPage();
    const sync = button("早八通勤穿搭", "同步到小红书");
    fireEvent.click(sync);
    fireEvent.click(sync);
    await waitFor(() => expect(button("早八通勤穿搭", "已同步")).toBeTruthy());
    expect(await service.control.requests({ method: "POST", path: "/v1/drafts/1/publish" })).toHaveLength(1);
  });
});

describe("一键复制文案", () => {
  let copied: string[];
  beforeEach(() => {
    copied = [];
  });

  it("copies the title, the body and the topics and says 已复制", async () => {
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText: async (text: string) => void copied.push(text) } });
    await openPage();
    await act(async () => fireEvent.click(button("早八通勤穿搭", "一键复制文案")));
    expect(copied).toEqual(["早八通勤穿搭\n\n三套十分钟出门的搭配。\n\n#穿搭 #通勤"]);
    expect(button("早八通勤穿搭", "已复制")).toBeTruthy();
    expect(dialogs.toasts).toEqual([]);
  });

  it("falls back to the copy command when the clipboard refuses", async () => {
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText: () => Promise.reject(new Error("not allowed")) } });
    document.execCommand = vi.fn(() => {
      copied.push((document.activeElement as HTMLTextAreaElement).value);
      return true;
    });
    await openPage();
    await act(async () => fireEvent.click(button("a/b 的清单", "一键复制文案")));
    expect(copied).toEqual(["a/b 的清单"]);
    expect(button("a/b 的清单", "已复制")).toBeTruthy();
  });

  it("says it failed, not 已复制, when neither way copies", async () => {
    vi.stubGlobal("navigator", { ...navigator, clipboard: undefined });
    document.execCommand = vi.fn(() => false);
    await openPage();
    await act(async () => fireEvent.click(button("早八通勤穿搭", "一键复制文案")));
    expect(button("早八通勤穿搭", "复制失败")).toBeTruthy();
    expect(shown()).toEqual(["error:复制失败，请手动选择文字复制"]);
  });
});

describe("保存图片", () => {
  let saved: SavedFile[];
  beforeEach(() => {
    saved = recordSavedFiles();
  });

  it("saves every picture under the draft's title, numbered from 1", async () => {
    await openPage();
    await act(async () => fireEvent.click(button("早八通勤穿搭", "保存图片 (2)")));
    await waitFor(() => expect(shown()).toEqual(["success:已保存 2 张图片"]));
    expect(saved).toEqual([
      { name: "早八通勤穿搭-1.jpg", type: "image/png" },
      { name: "早八通勤穿搭-2.jpg", type: "image/png" },
    ]);
    const fetched = await service.control.requests({ method: "GET", path: "/v1/drafts/images/" });
    expect(fetched.map((request) => request.path)).toEqual(["/v1/drafts/images/a.png", "/v1/drafts/images/b.png"]);
  });

  it("makes a title with a slash one plain name", async () => {
    await openPage();
    await act(async () => fireEvent.click(button("a/b 的清单", "保存图片 (1)")));
    await waitFor(() => expect(saved.map(({ name }) => name)).toEqual(["a_b 的清单-1.jpg"]));
  });

  it("saves the pictures it can fetch and tells which it could not", async () => {
    service.control.addFault({ route: "GET /v1/drafts/images/a.png", status: 404 });
    await openPage();
    await act(async () => fireEvent.click(button("早八通勤穿搭", "保存图片 (2)")));
    await waitFor(() => expect(shown()).toEqual(["error:1 张图片保存失败（早八通勤穿搭-1.jpg: HTTP 404）"]));
    expect(saved.map(({ name }) => name)).toEqual(["早八通勤穿搭-2.jpg"]);
  });
});

describe("deleting", () => {
  it("asks first and removes the card once the service has deleted it", async () => {
    await openPage();
    fireEvent.click(button("早八通勤穿搭", "删除草稿"));
    await waitFor(() => expect(shown()).toEqual(["success:已删除"]));
    expect(dialogs.questions.map(({ message }) => message)).toEqual(["确定删除草稿「早八通勤穿搭」？\n删除后不可恢复。"]);
    expect(screen.queryByRole("article", { name: "早八通勤穿搭" })).toBeNull();
    expect(screen.getByText("1 篇待发 · 1 篇已发")).toBeTruthy();
  });

  it("does nothing when the answer is no", async () => {
    dialogs.answer = false;
    await openPage();
    fireEvent.click(button("早八通勤穿搭", "删除草稿"));
    await waitFor(() => expect(dialogs.questions).toHaveLength(1));
    expect(await service.control.requests({ method: "DELETE" })).toEqual([]);
    expect(card("早八通勤穿搭")).toBeTruthy();
  });

  it.each<[string, Record<string, unknown>, string]>([
    ["success false", { envelope: { success: false, message: "草稿正在发布" } }, "error:草稿正在发布"],
    ["a non-zero code without a message", { envelope: { code: 1 } }, "error:删除失败"],
    ["the service unreachable", { cutSocket: true }, "error:删除失败：MCP 服务不可达: fetch failed"],
  ])("keeps the card and says why on %s", async (_case, fault, toast) => {
    service.control.addFault({ route: "DELETE /v1/drafts/1", ...fault });
    await openPage();
    fireEvent.click(button("早八通勤穿搭", "删除草稿"));
    // A write that never reached the service is asked twice more, half a second and a second apart.
    await waitFor(() => expect(shown()).toEqual([toast]), { timeout: 20_000 });
    expect(card("早八通勤穿搭")).toBeTruthy();
  });
});
