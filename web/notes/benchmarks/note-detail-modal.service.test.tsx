// The note detail against the data service stand-in: pictures fetched for a note that came without
// them, the video, the main action's state, and platform text as text.
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { TrendingItem } from "../../lib/xiaohongshu-api";
import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { NoteDetailModal, type NoteDetailModalProps } from "./note-detail-modal";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));

const service = useFakeService();

const BASE64 = "iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAIAAAD8GO2jAAAAK0lEQVR4nO3NMQEAAAjDMMC/5yFjRxMb6aSdpJ0=";

const FIXTURE = {
  notes: [
    { note_id: "stored", title: "存了图", images_base64: JSON.stringify([BASE64, BASE64]) },
    { note_id: "linked", title: "有链接", image_list: '["https://sns-img.example/1.jpg"]' },
  ],
};

beforeEach(async () => {
  await service.control.reset(FIXTURE);
});
afterEach(cleanup);

const note = (fields: Partial<TrendingItem> = {}): TrendingItem => ({
  id: "stored",
  noteId: "stored",
  xsecToken: "",
  title: "早餐燕麦杯",
  content: "前一晚泡好",
  cover: "/cover.png",
  imageList: [],
  imagePaths: [],
  topComments: [],
  likes: 0,
  collects: 0,
  comments: 0,
  shareCount: 0,
  type: "image",
  tags: [],
  author: "厨房日记",
  authorId: "",
  createdAt: 0,
  videoUrl: "",
  videoDuration: 0,
  ...fields,
});

function show(props: Partial<NoteDetailModalProps> = {}) {
  const handlers = { onClose: vi.fn(), onReplicate: vi.fn() };
  render(<NoteDetailModal note={note()} enriching={false} agentsReady {...handlers} {...props} />);
  return { ...handlers, modal: screen.getByRole("dialog") };
}

// Addresses on the stand-in are compared by their path.
const onService = (src: string | null | undefined) => src?.replace(service.url, "") ?? null;
const proxied = (url: string) => `/v1/proxy/image?url=${encodeURIComponent(url)}`;
const imageRequests = async (noteId: string) => (await service.control.requests({ path: `/v1/note/${noteId}/images` })).length;

describe("pictures", () => {
  it.each([
    ["stored base64, shown as WebP", "stored", `data:image/webp;base64,${BASE64}`, 2],
    ["addresses, through the image proxy", "linked", proxied("https://sns-img.example/1.jpg"), 0],
    ["none the service knows of: the cover", "unknown", "/cover.png", 0],
  ])("a note without its list fetches them: %s", async (_case, noteId, first, thumbnails) => {
    const { modal } = show({ note: note({ id: noteId, noteId }) });
    await waitFor(async () => expect(await imageRequests(noteId)).toBe(1));
    await waitFor(() => expect(onService(within(modal).getByRole("img", { name: "第 1 张" }).getAttribute("src"))).toBe(first));
    expect(within(modal).queryAllByRole("button", { name: /^看第/ })).toHaveLength(thumbnails);
  });

  it("a note with its own list asks for nothing, and a thumbnail switches the picture", async () => {
    const { modal } = show({ note: note({ imageList: ["https://sns-img.example/a.jpg", "https://sns-img.example/b.jpg"] }) });
    fireEvent.click(within(modal).getByRole("button", { name: "看第 2 张" }));
    expect(onService(within(modal).getByRole("img", { name: "第 2 张" }).getAttribute("src"))).toBe(proxied("https://sns-img.example/b.jpg"));
    expect(await imageRequests("stored")).toBe(0);
  });

  it.each([
    ["a video address", "https://sns-video.example/a.mp4", `/v1/proxy/video?url=${encodeURIComponent("https://sns-video.example/a.mp4")}`],
    ["a blob address", "blob:http://page/1", null],
  ])("a video note with %s", (_case, videoUrl, played) => {
    const { modal } = show({ note: note({ type: "video", videoUrl, videoDuration: 58, imageList: ["data:image/png;base64,AAAA"] }) });
    expect(onService(modal.querySelector("video")?.getAttribute("src"))).toBe(played);
    if (played) expect(modal.querySelector("video")?.getAttribute("poster")).toBe("data:image/png;base64,AAAA");
    expect(within(modal).getByText("视频笔记 · —")).toBeTruthy();
    expect(within(modal).getByText("时长").nextElementSibling?.textContent).toBe("0:58");
  });
});

describe("what the note says", () => {
  it("shows the platform's text as text", () => {
    const { modal } = show({
      note: note({
        title: "<b>早餐</b>",
        content: "<img src=x onerror=alert(1)>",
        tags: ["<i>燕麦</i>"],
        topComments: [{ id: "c1", content: "<script>x</script>好吃", likeCount: 1200, author: "<u>路人</u>", authorId: "" }],
      }),
    });
    expect(modal.querySelectorAll("b, i, u, script, img[src=x]")).toHaveLength(0);
    expect(within(modal).getByText("<b>早餐</b>")).toBeTruthy();
    expect(within(modal).getByText("<img src=x onerror=alert(1)>")).toBeTruthy();
    expect(within(modal).getByText("#<i>燕麦</i>")).toBeTruthy();
    expect(within(modal).getByText("<script>x</script>好吃")).toBeTruthy();
    expect(within(modal).getByText("1 条")).toBeTruthy();
    expect(within(modal).getByText("♡ 1.2k")).toBeTruthy();
  });

  it("shows the author's initial, the kind and the age", () => {
    const { modal } = show({ note: note({ author: "lemon", publishedAt: Date.now() - 3 * 24 * 3600 * 1000 }) });
    expect(within(modal).getByText("L")).toBeTruthy();
    expect(within(modal).getByText("图文笔记 · 3 天前")).toBeTruthy();
  });
});

describe("actions", () => {
  it.each([
    ["agents not ready", { agentsReady: false }, "一键拆解", "智能体加载中", true],
    ["agents ready", { agentsReady: true }, "一键拆解", "一键拆解 → ChatPage", false],
    ["a label of its own", { agentsReady: true, primaryActionLabel: "复刻" }, "复刻", "复刻 → ChatPage", false],
    ["a tooltip of its own", { agentsReady: false, primaryActionTitle: "说明" }, "一键拆解", "说明", true],
  ])("the main action with %s", (_case, props, label, title, disabled) => {
    const { modal, onReplicate } = show(props);
    const button = within(modal).getByRole("button", { name: label });
    expect([button.title, (button as HTMLButtonElement).disabled]).toEqual([title, disabled]);
    fireEvent.click(button);
    expect(onReplicate).toHaveBeenCalledTimes(disabled ? 0 : 1);
  });

  it("offers delete and enrich only when given", () => {
    const first = show();
    expect(within(first.modal).queryByRole("button", { name: "删除" })).toBeNull();
    expect(within(first.modal).queryByRole("button", { name: "补全" })).toBeNull();
    cleanup();

    const onDelete = vi.fn();
    const onEnrich = vi.fn();
    const second = show({ onDelete, onEnrich, enriching: true });
    const remove = within(second.modal).getByRole("button", { name: "删除" });
    expect(remove.title).toBe("删除");
    fireEvent.click(remove);
    expect(onDelete).toHaveBeenCalledTimes(1);
    expect((within(second.modal).getByRole("button", { name: "补全中..." }) as HTMLButtonElement).disabled).toBe(true);
  });
});
