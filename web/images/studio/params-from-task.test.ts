// Restoring the studio's parameters from a task, whichever shape its parameters came in.
import { describe, expect, it } from "vitest";

import { DEFAULT_IMAGE_PARAMS, type ImageGenerationParams } from "./image-options";
import { paramsFromTask, syncParamsFromTask } from "./params-from-task";

const task = (params: Record<string, unknown>, prompt = "任务提示词") => ({ prompt, params });

describe("paramsFromTask", () => {
  it("falls back to the defaults and the task's prompt when the parameters say nothing", () => {
    expect(paramsFromTask(task({ service: "gemini" }))).toEqual({ ...DEFAULT_IMAGE_PARAMS, prompt: "任务提示词" });
  });

  it.each<[string, Record<string, unknown>, Partial<ImageGenerationParams>]>([
    ["a key given directly", { aspectRatio: "3:4", prompt: "参数里的提示词" }, { aspectRatio: "3:4", prompt: "参数里的提示词" }],
    ["a key inside a JSON text", { service: "gemini", extra: '{"aspectRatio":"16:9","resolution":"4K"}' }, { aspectRatio: "16:9", resolution: "4K" }],
    ["a key inside an object", { options: { template: "fashion" } }, { template: "fashion" }],
    ["the direct key before a nested one", { aspectRatio: "9:16", raw: '{"aspectRatio":"1:1"}' }, { aspectRatio: "9:16" }],
    ["the first nested match", { a: '{"template":"lifestyle"}', b: { template: "fashion" } }, { template: "lifestyle" }],
    ["a text that only looks like JSON", { note: "{不是 JSON", aspectRatio: "4:3" }, { aspectRatio: "4:3" }],
    ["values as texts", { aspectRatio: 1, resolution: 2 }, { aspectRatio: "1", resolution: "2" }],
    ["reference images from inputImages", { inputImages: ["a.png", 3, "b.png"] }, { inputImages: ["a.png", "b.png"] }],
    ["reference images from images", { images: ["c.png"] }, { inputImages: ["c.png"] }],
    ["reference images that are not a list", { inputImages: "a.png" }, { inputImages: [] }],
    ["qwen's backend keys", { model: "qwen-image-edit-plus", size: "1536*1024", n: "4" }, { qwenModel: "qwen-image-edit-plus", qwenSize: "1536*1024", qwenN: 4 }],
    ["qwen's own keys over the backend's", { qwenModel: "qwen-image-edit-max", model: "x", qwenN: 2, n: 6 }, { qwenModel: "qwen-image-edit-max", qwenN: 2 }],
    ["a count that is no number", { n: "viele" }, { qwenN: 1 }],
    ["prompt extension off only when false", { promptExtend: false }, { promptExtend: false }],
    ["prompt extension on for anything else", { promptExtend: 0 }, { promptExtend: true }],
    ["z-image rewriting only when true", { zImagePromptExtend: "yes" }, { zImagePromptExtend: false }],
    [
      "seedream's backend keys",
      { model: "doubao-seedream-4-5-251128", size: "4K", outputFormat: "jpeg", webSearch: true, promptMode: "fast", sequential: "auto", maxImages: "6" },
      {
        seedreamModel: "doubao-seedream-4-5-251128",
        seedreamSize: "4K",
        seedreamOutputFormat: "jpeg",
        seedreamWebSearch: true,
        seedreamPromptMode: "fast",
        seedreamSequential: true,
        seedreamMaxImages: 6,
      },
    ],
    ["sequential other than auto", { sequential: "disabled" }, { seedreamSequential: false }],
    [
      "gpt-image's backend keys",
      { quality: "medium", output_format: "webp", output_compression: 40, background: "opaque", mask: "m.png", copy: "满减" },
      {
        gptImageQuality: "medium",
        quality: "medium",
        gptImageOutputFormat: "webp",
        gptImageOutputCompression: 40,
        gptImageBackground: "opaque",
        gptImageMask: "m.png",
        gptImageCopy: "满减",
      },
    ],
    ["gpt-image's camel-case keys", { outputFormat: "jpeg", outputCompression: "70" }, { gptImageOutputFormat: "jpeg", gptImageOutputCompression: 70 }],
  ])("reads %s", (_case, params, expected) => {
    expect(paramsFromTask(task(params))).toMatchObject(expected);
  });
});

describe("syncParamsFromTask", () => {
  it("keeps the same object when the task changes nothing", () => {
    const current = paramsFromTask(task({ inputImages: ["a.png"], aspectRatio: "3:4" }));
    expect(syncParamsFromTask(current, task({ inputImages: ["a.png"], aspectRatio: "3:4" }))).toBe(current);
  });

  it.each([
    ["another ratio", { inputImages: ["a.png"], aspectRatio: "1:1" }],
    ["another reference", { inputImages: ["b.png"], aspectRatio: "3:4" }],
  ])("hands out a new object for %s", (_case, params) => {
    const current = paramsFromTask(task({ inputImages: ["a.png"], aspectRatio: "3:4" }));
    const next = syncParamsFromTask(current, task(params));
    expect(next).not.toBe(current);
    expect(next).toEqual(paramsFromTask(task(params)));
  });
});
