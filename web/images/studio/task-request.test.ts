// What the studio sends for each service, and when it may send at all.
import { describe, expect, it } from "vitest";

import { DEFAULT_IMAGE_PARAMS, type ImageGenerationParams } from "./image-options";
import { buildTaskRequest, canGenerate, COPY_INSTRUCTION, generateBlocker } from "./task-request";

const params = (patch: Partial<ImageGenerationParams> = {}): ImageGenerationParams => ({ ...DEFAULT_IMAGE_PARAMS, prompt: "一只猫", ...patch });

const GEMINI_DEFAULT_INSTRUCTION = "You are an expert image-generation engine. You must ALWAYS produce an image. Interpret all user input as visual directives. Describe scenes narratively — never reduce prompts to keyword lists.";

describe("generateBlocker", () => {
  it.each<[string, string, Partial<ImageGenerationParams>, string | null]>([
    ["gemini with a prompt", "gemini", {}, null],
    ["a blank prompt", "gemini", { prompt: "  \n" }, "prompt"],
    ["gemini without a model", "gemini", { chatModel: "" }, "model"],
    ["qwen without a reference", "qwen", {}, "reference"],
    ["qwen with a reference", "qwen", { inputImages: ["a.png"] }, null],
    ["qwen without a model", "qwen", { inputImages: ["a.png"], qwenModel: "" }, "model"],
    ["seedream without a model", "seedream", { seedreamModel: "" }, "model"],
    ["gpt-image with only a prompt", "gpt-image", { chatModel: "" }, null],
    ["z-image with only a prompt", "z-image", {}, null],
  ])("%s", (_case, service, patch, blocker) => {
    expect(generateBlocker(service, params(patch))).toBe(blocker);
    expect(canGenerate(service, params(patch))).toBe(blocker === null);
  });
});

describe("buildTaskRequest", () => {
  it.each<[string, string, Partial<ImageGenerationParams>, Record<string, unknown>]>([
    [
      "gemini, text to image",
      "gemini",
      {},
      { aspectRatio: "1:1", resolution: "2K", template: "default", model: "gemini-3.1-flash-image-preview", systemInstruction: GEMINI_DEFAULT_INSTRUCTION, action: "generate" },
    ],
    [
      "gemini, an edit of references",
      "gemini",
      { inputImages: ["a.png"], template: "lifestyle", chatModel: "gemini-3-pro-image-preview" },
      {
        aspectRatio: "1:1",
        resolution: "2K",
        template: "lifestyle",
        model: "gemini-3-pro-image-preview",
        systemInstruction: "You are a lifestyle photographer creating aspirational product-in-context images.",
        inputImages: ["a.png"],
        action: "edit",
      },
    ],
    [
      "qwen without a negative prompt",
      "qwen",
      { inputImages: ["a.png"], qwenN: 2 },
      { images: ["a.png"], model: "qwen-image-edit-max", size: "1024*1024", n: 2, promptExtend: true },
    ],
    [
      "qwen with a negative prompt",
      "qwen",
      { inputImages: ["a.png"], negativePrompt: "水印", promptExtend: false },
      { images: ["a.png"], model: "qwen-image-edit-max", size: "1024*1024", n: 1, negativePrompt: "水印", promptExtend: false },
    ],
    ["z-image", "z-image", { aspectRatio: "3:4", quality: "1536", zImagePromptExtend: true }, { aspectRatio: "3:4", quality: "1536", promptExtend: true }],
    [
      "seedream, single image",
      "seedream",
      {},
      { model: "doubao-seedream-5-0-260128", aspectRatio: "1:1", size: "2K", outputFormat: "png", promptMode: "standard", sequential: "disabled" },
    ],
    [
      "seedream, a set with references and web search",
      "seedream",
      { inputImages: ["a.png"], seedreamWebSearch: true, seedreamSequential: true, seedreamMaxImages: 6 },
      {
        model: "doubao-seedream-5-0-260128",
        images: ["a.png"],
        aspectRatio: "1:1",
        size: "2K",
        outputFormat: "png",
        webSearch: true,
        promptMode: "standard",
        sequential: "auto",
        maxImages: 6,
      },
    ],
    ["gpt-image as png: no compression", "gpt-image", {}, { aspectRatio: "1:1", quality: "high", output_format: "png", background: "auto" }],
    [
      "gpt-image as jpeg: the compression",
      "gpt-image",
      { gptImageOutputFormat: "jpeg", gptImageOutputCompression: 60 },
      { aspectRatio: "1:1", quality: "high", output_format: "jpeg", output_compression: 60, background: "auto" },
    ],
    [
      "gpt-image with references, mask and text",
      "gpt-image",
      { inputImages: ["a.png"], gptImageMask: "m.png", gptImageCopy: "  春季新品 " },
      { aspectRatio: "1:1", quality: "high", output_format: "png", background: "auto", inputImages: ["a.png"], mask: "m.png", copy: "春季新品" },
    ],
    ["gpt-image with a mask but no reference", "gpt-image", { gptImageMask: "m.png" }, { aspectRatio: "1:1", quality: "high", output_format: "png", background: "auto" }],
  ])("%s", (_case, service, patch, expected) => {
    expect(buildTaskRequest(service, params(patch)).params).toEqual(expected);
  });

  it.each([
    ["gpt-image with text on the image", "gpt-image", "春季新品\n满减", `一只猫\n\n${COPY_INSTRUCTION}\n春季新品\n满减`],
    ["gpt-image with blank text", "gpt-image", "   ", "一只猫"],
    ["another service ignores the text", "gemini", "春季新品", "一只猫"],
  ])("prompt: %s", (_case, service, gptImageCopy, prompt) => {
    expect(buildTaskRequest(service, params({ gptImageCopy })).prompt).toBe(prompt);
  });

  it.each<[string, string, Partial<ImageGenerationParams>, string | null, Record<string, unknown>]>([
    ["gemini", "gemini", { template: "fashion" }, "task-9", { service: "gemini", aspectRatio: "1:1", resolution: "2K", template: "fashion", sourceTaskId: "task-9" }],
    [
      "qwen",
      "qwen",
      { inputImages: ["a.png"] },
      null,
      { service: "qwen", aspectRatio: "1:1", inputImages: ["a.png"], qwenModel: "qwen-image-edit-max", qwenSize: "1024*1024", qwenN: 1, negativePrompt: "", promptExtend: true },
    ],
    ["z-image", "z-image", {}, null, { service: "z-image", aspectRatio: "1:1", quality: "1280", zImagePromptExtend: false }],
    [
      "seedream",
      "seedream",
      { seedreamSequential: true },
      null,
      {
        service: "seedream",
        aspectRatio: "1:1",
        seedreamModel: "doubao-seedream-5-0-260128",
        size: "2K",
        seedreamOutputFormat: "png",
        seedreamWebSearch: false,
        promptMode: "standard",
        sequential: "auto",
        maxImages: 4,
      },
    ],
    ["gpt-image", "gpt-image", { template: "socialMedia" }, "task-2", { service: "gpt-image", aspectRatio: "1:1", gptImageTemplate: "socialMedia", sourceTaskId: "task-2" }],
  ])("keeps the studio's keys on the page's copy: %s", (_case, service, patch, source, expected) => {
    expect(buildTaskRequest(service, params(patch), source).localParams).toEqual(expected);
  });
});
