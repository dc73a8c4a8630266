// The studio's editor against the stand-ins: the prompt optimiser through the agent server (shown
// only with an agent and a prompt; "应用" replaces the prompt) and the reference images, their
// limit and their uploads to the cloud; and the dock's plugin, which learns the user's id once.
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { eventually, useFakeAgentServer } from "../../lib/agent-client/testing/fake-agent";
import type { RemoteClient } from "../../lib/agent-client/types";
import { useSignedInCloud } from "../../lib/testing/signed-in-cloud";
import { OPTIMIZER_SYSTEM_PROMPTS } from "../chat-session/system-prompts";
import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import { useUserStore } from "../../lib/stores/user-store";
import { ImageGallery } from "./image-gallery";
import { ImageGalleryPlugin } from "./image-gallery-plugin";
import { ReferenceImages } from "./reference-images";

const initialStore = useImageGenerationStore.getState();
const cloud = useSignedInCloud({ resetPage: () => useImageGenerationStore.setState(initialStore, true) });
const agent = useFakeAgentServer();

beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  useImageGenerationStore.getState().stopPolling();
});

async function openEditor(veyra: RemoteClient | null) {
  render(<ImageGallery isOpen onClose={() => {}} hideChrome userId={1} veyra={veyra} />);
  fireEvent.click(await screen.findByRole("button", { name: "立即开始" }));
  return screen.getByRole("textbox", { name: "提示词" });
}

describe("the prompt optimiser", () => {
  it("is offered only with an agent and a prompt", async () => {
    const prompt = await openEditor(null);
    fireEvent.change(prompt, { target: { value: "橘猫" } });
    expect(screen.queryByRole("button", { name: "AI 优化" })).toBeNull();
    cleanup();

    const again = await openEditor(await agent.connect());
    expect(screen.queryByRole("button", { name: "AI 优化" })).toBeNull();
    fireEvent.change(again, { target: { value: "  " } });
    expect(screen.queryByRole("button", { name: "AI 优化" })).toBeNull();
    fireEvent.change(again, { target: { value: "橘猫" } });
    expect(screen.getByRole("button", { name: "AI 优化" }).getAttribute("title")).toBe("让 AI 帮忙优化提示词");
  });

  it("rewrites the prompt for the chosen service, and 应用 puts the rewrite in its place", async () => {
    agent.control.setDefaults({ text: "A poster of an orange cat, bold title text.", pieces: 3 });
    const prompt = await openEditor(await agent.connect());
    fireEvent.click(screen.getByRole("button", { name: "GPT-Image" }));
    fireEvent.change(prompt, { target: { value: "橘猫海报" } });
    fireEvent.click(screen.getByRole("button", { name: "AI 优化" }));

    await screen.findByText("优化完成");
    const [create] = agent.received("image_create_request");
    expect(create?.data.config.systemPrompt).toBe(OPTIMIZER_SYSTEM_PROMPTS["gpt-image"].textToImage);
    fireEvent.click(screen.getByRole("button", { name: "应用" }));
    expect((screen.getByRole("textbox", { name: "提示词" }) as HTMLTextAreaElement).value).toBe("A poster of an orange cat, bold title text.");
    expect(screen.queryByText("优化完成")).toBeNull();
    await eventually("the optimiser's session deleted", () => agent.received("image_delete_request").length === 1);
  });
});

describe("ReferenceImages", () => {
  const five = ["a", "b", "c", "d", "e"].map((name) => `https://cos.example.com/${name}.png`);

  it.each([
    ["gemini with room", "gemini", five.slice(0, 2), false, "已添加 2/5 张参考图"],
    ["gemini full at 5", "gemini", five, true, "已添加 5/5 张参考图"],
    ["qwen full at 3", "qwen", five.slice(0, 3), true, "已添加 3/3 张参考图"],
    ["seedream with room at 5", "seedream", five, false, "已添加 5/14 张参考图"],
  ])("%s", (_case, service, images, full, count) => {
    render(<ReferenceImages service={service} images={images} currentImageUrl="https://cos.example.com/current.png" onChange={() => {}} />);
    expect(screen.getByRole("button", { name: "用当前图" }).hasAttribute("disabled")).toBe(full);
    expect(screen.getByRole("button", { name: "上传图片" }).hasAttribute("disabled")).toBe(full);
    screen.getByText(count);
  });

  it("asks qwen for a reference and does not offer the current image twice", () => {
    render(<ReferenceImages service="qwen" images={[]} currentImageUrl={null} onChange={() => {}} />);
    screen.getByText("必填 (1-3张)");
    screen.getByText("Qwen 服务需要至少一张参考图");
    expect(screen.getByRole("button", { name: "用当前图" }).hasAttribute("disabled")).toBe(true);
    cleanup();
    render(<ReferenceImages service="gemini" images={["x.png"]} currentImageUrl="x.png" onChange={() => {}} />);
    screen.getByText("图生图");
    expect(screen.getByRole("button", { name: "用当前图" }).hasAttribute("disabled")).toBe(true);
  });

  it("uploads only as many chosen files as still fit, to the reference folder", async () => {
    const onChange = vi.fn();
    render(<ReferenceImages service="gemini" images={five.slice(0, 3)} currentImageUrl={null} onChange={onChange} />);
    const files = ["1.png", "2.png", "3.png"].map((name) => new File([new Uint8Array([137, 80, 78, 71])], name, { type: "image/png" }));
    await act(async () => {
      fireEvent.change(screen.getByLabelText("选择参考图"), { target: { files } });
    });
    await waitFor(() => expect(onChange).toHaveBeenCalledTimes(1));
    const uploads = cloud().state.uploads;
    expect(uploads.map(({ folder, fileName }) => [folder, fileName])).toEqual([
      ["image-reference", "1.png"],
      ["image-reference", "2.png"],
    ]);
    expect(onChange).toHaveBeenCalledWith([...five.slice(0, 3), ...uploads.map((upload) => upload.url)]);
  });

  it("leaves out an upload that fails and keeps the others", async () => {
    cloud().script({ path: "/common/file/upload", code: 500, message: "存储不可用" });
    const onChange = vi.fn();
    render(<ReferenceImages service="gemini" images={[]} currentImageUrl={null} onChange={onChange} />);
    const files = ["1.png", "2.png"].map((name) => new File([new Uint8Array([1])], name, { type: "image/png" }));
    await act(async () => {
      fireEvent.change(screen.getByLabelText("选择参考图"), { target: { files } });
    });
    await waitFor(() => expect(onChange).toHaveBeenCalledTimes(1));
    expect(onChange).toHaveBeenCalledWith([cloud().state.uploads[0]!.url]);
    expect(console.error).toHaveBeenCalledWith("[ImageGallery] 图片上传失败:", "存储不可用");
  });
});

describe("ImageGalleryPlugin", () => {
  it("asks for the user once when the store has no id yet, and gives the gallery the id", async () => {
    useUserStore.setState({ userId: null });
    const { rerender } = render(<ImageGalleryPlugin isActive onClose={() => {}} onSendToAI={() => {}} veyra={null} />);
    await waitFor(() => expect(useUserStore.getState().userId).toBe(1));
    rerender(<ImageGalleryPlugin isActive onClose={() => {}} onSendToAI={() => {}} veyra={null} />);
    expect(cloud().requests.filter((request) => request.path === "/getInfo")).toHaveLength(1);
    await screen.findByText("开始创作你的图片");
  });

  it("asks nobody when the id is known, and shrugs off a failed look-up", async () => {
    useUserStore.setState({ userId: 7 });
    render(<ImageGalleryPlugin isActive onClose={() => {}} onSendToAI={() => {}} veyra={null} />);
    await screen.findByText("开始创作你的图片");
    expect(cloud().requests.some((request) => request.path === "/getInfo")).toBe(false);
    cleanup();

    useUserStore.setState({ userId: null });
    cloud().script({ path: "/getInfo", status: 502, body: "Bad Gateway" });
    render(<ImageGalleryPlugin isActive onClose={() => {}} onSendToAI={() => {}} veyra={null} />);
    await waitFor(() => expect(cloud().requests.filter((request) => request.path === "/getInfo")).toHaveLength(1));
    await screen.findByText("开始创作你的图片");
    expect(useUserStore.getState().userId).toBeNull();
  });
});
