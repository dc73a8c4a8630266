// The studio's small rules: the generate button and its hint, the task list's service line, the
// seedream model switch, the list groups, a download's file name, the thumbnail window and the zoom.
import { describe, expect, it } from "vitest";

import type { ImageTask } from "../../domain/images/image-tasks";
import { downloadFileName } from "./download-name";
import { generateButtonText, generateHint } from "./generate-texts";
import { DEFAULT_IMAGE_PARAMS, type ImageGenerationParams } from "./image-options";
import { seedreamModelPatch } from "./seedream-model";
import { serviceLine } from "./service-line";
import { groupTasks } from "./task-groups";
import { thumbnailWindow } from "./thumbnail-strip";
import { stepZoom } from "./zoom-view";

const params = (patch: Partial<ImageGenerationParams> = {}): ImageGenerationParams => ({ ...DEFAULT_IMAGE_PARAMS, ...patch });

describe("generateButtonText", () => {
  it.each<[string, Partial<ImageGenerationParams>, boolean, string]>([
    ["gemini", { prompt: "猫" }, false, "使用 Gemini 生成"],
    ["gpt-image", { prompt: "猫" }, false, "使用 GPT-Image 生成"],
    ["seedream", { prompt: "猫" }, false, "使用 Seedream 生成"],
    ["z-image", { prompt: "猫" }, false, "使用 Z-Image 生成"],
    ["qwen", { prompt: "猫", inputImages: ["a.png"] }, false, "使用 Qwen 生成"],
    ["qwen", { prompt: "猫" }, false, "请添加参考图"],
    ["qwen", { prompt: "" }, false, "请输入提示词"],
    ["gemini", { prompt: "  " }, false, "请输入提示词"],
    ["gemini", { prompt: "猫" }, true, "提交中..."],
  ])("%s %j (submitting: %s)", (service, patch, submitting, text) => {
    expect(generateButtonText(service, params(patch), submitting)).toBe(text);
  });

  it.each([
    ["qwen", "Qwen 需要参考图进行编辑"],
    ["seedream", "Seedream 支持图生图与组图生成"],
    ["z-image", "Z-Image 支持中英文字渲染"],
    ["gemini", "Gemini 支持文生图和图编辑"],
    ["gpt-image", "Gemini 支持文生图和图编辑"],
  ])("hint for %s", (service, hint) => {
    expect(generateHint(service)).toBe(hint);
  });
});

describe("serviceLine", () => {
  it.each<[string, Record<string, unknown>, ReturnType<typeof serviceLine>]>([
    ["gemini", { service: "gemini", template: "fashion", resolution: "4K" }, { service: "Gemini Image", tag: "时尚产品", size: "4K" }],
    ["gemini by default", { service: "gemini" }, { service: "Gemini Image", tag: "默认通用", size: "2K" }],
    ["qwen, backend keys", { service: "qwen", model: "qwen-image-edit-plus", size: "1536*1024" }, { service: "Qwen Image", tag: "qwen-image-edit-plus", size: "1536×1024" }],
    ["z-image", { service: "z-image", aspectRatio: "3:4", quality: "1536" }, { service: "Z-Image", tag: null, size: "3:4 (1536)" }],
    ["z-image without a quality", { service: "z-image", aspectRatio: "3:4" }, { service: "Z-Image", tag: null, size: "3:4 (1280)" }],
    ["seedream", { service: "seedream", size: "4K" }, { service: "Seedream Image", tag: null, size: "4K" }],
    ["gpt-image, the studio's template", { service: "gpt-image", gptImageTemplate: "lifestyle", template: "fashion" }, { service: "GPT-Image-2-All", tag: "生活方式", size: "1:1" }],
    ["gpt-image, an unknown template", { service: "gpt-image", template: "poster" }, { service: "GPT-Image-2-All", tag: "poster", size: "1:1" }],
    ["an unknown service", { service: "midjourney", aspectRatio: "16:9" }, { service: "AI", tag: null, size: "16:9" }],
    ["no service at all", {}, { service: "AI", tag: null, size: "1:1" }],
  ])("%s", (_case, taskParams, line) => {
    expect(serviceLine({ prompt: "", params: taskParams })).toEqual(line);
  });
});

describe("seedreamModelPatch", () => {
  const v45 = "doubao-seedream-4-5-251128";
  const v50 = "doubao-seedream-5-0-260128";
  it.each<[string, Partial<ImageGenerationParams>, string, Record<string, unknown>]>([
    ["4.5 with 4K to 5.0: the first size", { seedreamModel: v45, seedreamSize: "4K", seedreamOutputFormat: "jpeg" }, v50, { seedreamModel: v50, seedreamSize: "2K" }],
    ["5.0 with 2K to 4.5: the size stays", { seedreamSize: "2K" }, v45, { seedreamModel: v45, seedreamSize: "2K", seedreamWebSearch: false, seedreamOutputFormat: "jpeg" }],
    ["5.0 with 3K and web search to 4.5", { seedreamSize: "3K", seedreamWebSearch: true }, v45, { seedreamModel: v45, seedreamSize: "2K", seedreamWebSearch: false, seedreamOutputFormat: "jpeg" }],
    ["an unknown model", {}, "doubao-next", { seedreamModel: "doubao-next" }],
  ])("%s", (_case, patch, model, expected) => {
    expect(seedreamModelPatch(params(patch), model)).toEqual(expected);
  });
});

describe("groupTasks", () => {
  const task = (id: string, status: ImageTask["status"], images: number): ImageTask => ({
    id,
    toolCallId: `backend-${id}`,
    status,
    prompt: "",
    draftId: null,
    params: {},
    images: Array.from({ length: images }, (_, i) => ({ id: `img-${id}-${i}`, url: `${id}-${i}.png`, type: "image", selected: i === 0 })),
    createdAt: 0,
  });

  it("puts running tasks apart and a completed task without images with the failed ones", () => {
    const groups = groupTasks([task("run", "generating", 0), task("bad", "error", 0), task("empty", "completed", 0), task("done", "completed", 2)]);
    expect({ generating: groups.generating.map((t) => t.id), failed: groups.failed.map((t) => t.id) }).toEqual({ generating: ["run"], failed: ["bad", "empty"] });
  });
});

describe("downloadFileName", () => {
  it.each([
    ["image/png", "https://cos.example.com/a", "image-5.png"],
    ["image/jpeg", "https://cos.example.com/a.png", "image-5.jpg"],
    ["image/webp; charset=binary", "https://cos.example.com/a", "image-5.webp"],
    ["application/octet-stream", "https://cos.example.com/out/pic.JPEG?sign=1", "image-5.jpg"],
    ["", "data:image/webp;base64,AAAA", "image-5.webp"],
    ["", "https://cos.example.com/no-extension", "image-5.png"],
  ])("%s from %s", (type, url, name) => {
    expect(downloadFileName(type, url, 5)).toBe(name);
  });
});

describe("thumbnailWindow", () => {
  it.each<[number, number, [number, number]]>([
    [40, 39, [0, 40]],
    [41, 0, [0, 21]],
    [41, 40, [20, 41]],
    [100, 50, [30, 71]],
  ])("%i images, selection %i", (count, selected, window) => {
    expect(thumbnailWindow(count, selected)).toEqual(window);
  });
});

describe("stepZoom", () => {
  it.each<[number, 1 | -1, number]>([
    [1, 1, 1.25],
    [1, -1, 0.75],
    [2.9, 1, 3],
    [0.5, -1, 0.5],
  ])("%d by %i", (zoom, direction, next) => {
    expect(stepZoom(zoom, direction)).toBe(next);
  });
});
