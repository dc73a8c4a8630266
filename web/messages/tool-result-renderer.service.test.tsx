// The result renderer's drawings, and its redraw against the cloud backend stand-in.
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";

import { useImageGenerationStore } from "../domain/images/image-generation-store";
import { useSignedInCloud } from "../lib/testing/signed-in-cloud";
import { ToolResultRenderer } from "./tool-result-renderer";

const initialStore = useImageGenerationStore.getState();
const cloud = useSignedInCloud({ resetPage: () => useImageGenerationStore.setState(initialStore, true) });
const created = () => cloud().requests.filter((request) => request.method === "POST" && request.path === "/agent/imageTask");

let errors: MockInstance<typeof console.error>;
beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  errors = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const PICTURES = [{ url: "https://img.example/1.png" }, { url: "https://img.example/2.png" }];

describe("ToolResultRenderer drawings", () => {
  it("a post about to be published", () => {
    render(
      <ToolResultRenderer
        toolName="mcp__xiaohongshu-mcp__publish_note"
        input={{}}
        output={{ title: "秋日穿搭", content: "正文", tags: ["穿搭", "秋天"], images: ["https://img.example/1.png", "https://img.example/2.png"] }}
      />,
    );
    for (const text of ["秋日穿搭", "#穿搭 #秋天", "05-20", "说点什么...", "即将发布", "请确认文案和图片无误，发布后将同步至小红书平台。", "确认并发布", "编辑内容", "发布账号: 未绑定"]) {
      expect(screen.getByText(text)).toBeTruthy();
    }
  });

  it("products found", () => {
    render(
      <ToolResultRenderer
        toolName="search_products"
        input={{}}
        output={[
          { title: "保温杯", price: 59, cost: 20, hotIndex: 88, competitors: 3, platform: "jd" },
          { name: "马克杯", image: "https://img.example/m.png" },
        ]}
      />,
    );
    for (const text of ["Found 2 Items", "保温杯", "jd", "成本 ¥20", "¥59", "88 热度", "3 竞品", "马克杯", "taobao", "成本 ¥-"]) {
      expect(screen.getByText(text)).toBeTruthy();
    }
  });

  it("anything else as indented JSON", () => {
    const { container } = render(<ToolResultRenderer toolName="create_image_task" input={{}} output={{ taskId: "t1" }} />);
    expect(container.querySelector("pre")?.textContent).toBe('{\n  "taskId": "t1"\n}');
  });
});

describe("ToolResultRenderer redraw", () => {
  const gallery = (toolCallId: string | undefined, input: Record<string, unknown>) =>
    render(<ToolResultRenderer toolName="generate_image" toolCallId={toolCallId} input={input} output={PICTURES} />);

  it("shows the pictures with the call's prompt; a click selects one", () => {
    gallery("call-1", { query: "秋天的咖啡馆" });
    expect(screen.getByText("Prompt Used")).toBeTruthy();
    expect(screen.getByText("秋天的咖啡馆")).toBeTruthy();
    const tiles = () => screen.getAllByTestId("gallery-tile").map((tile) => tile.getAttribute("aria-selected"));
    expect(tiles()).toEqual(["false", "false"]);
    fireEvent.click(screen.getAllByTestId("gallery-tile")[1]!);
    expect(tiles()).toEqual(["false", "true"]);
  });

  it.each([
    [
      "a generation",
      { prompt: "一杯拿铁" },
      { service: "gemini", prompt: "一杯拿铁", params: { action: "generate", aspectRatio: "1:1", resolution: "2K" } },
    ],
    [
      "an edit of the given pictures",
      { prompt: "换成蓝色", service: "qwen", aspectRatio: "3:4", inputImages: ["https://img.example/1.png"], template: "poster" },
      {
        service: "qwen",
        prompt: "换成蓝色",
        params: { action: "edit", aspectRatio: "3:4", resolution: "2K", template: "poster", inputImages: ["https://img.example/1.png"] },
      },
    ],
  ])("重绘 of %s creates a cloud task and reloads the task list", async (_, input, body) => {
    gallery("call-1", input);
    fireEvent.click(screen.getByRole("button", { name: /重绘/ }));
    await waitFor(() => expect(cloud().requests.some((request) => request.path === "/agent/imageTask/list")).toBe(true));
    expect(created().map((request) => request.body)).toEqual([{ userId: 1, ...body }]);
  });

  it("offers no 重绘 without the call's id", () => {
    gallery(undefined, { prompt: "一杯拿铁" });
    expect(screen.queryByRole("button", { name: /重绘/ })).toBeNull();
  });

  it.each([
    ["a refused request", { path: "/agent/imageTask", status: 500, body: { code: 500, msg: "服务繁忙" } }],
    ["an answer without a task id", { path: "/agent/imageTask", body: { code: 200, data: {} } }],
  ])("logs %s", async (_, script) => {
    cloud().script(script);
    gallery("call-1", { prompt: "一杯拿铁" });
    fireEvent.click(screen.getByRole("button", { name: /重绘/ }));
    await waitFor(() => expect(errors).toHaveBeenCalledWith("[ToolResultRenderer] 重新生成失败:", expect.anything()));
    expect(cloud().requests.some((request) => request.path === "/agent/imageTask/list")).toBe(false);
  });
});
