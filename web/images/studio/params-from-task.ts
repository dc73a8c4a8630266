// The studio's parameters as an opened task had them. Tasks carry their parameters in whatever
// shape made them: the studio's own keys, the keys sent to the backend, or a JSON text or object
// one level down (tasks made by agents), so each key is looked for in all of these.
import { isPlainObject } from "../../lib/plain-object";
import type { ImageTask } from "../../domain/images/image-tasks";
import { DEFAULT_IMAGE_PARAMS, type ImageGenerationParams } from "./image-options";

type Params = Record<string, unknown>;

const present = (value: unknown) => value !== undefined && value !== null;

function nestedObjects(params: Params): Params[] {
  const nested: Params[] = [];
  for (const value of Object.values(params)) {
    if (isPlainObject(value)) nested.push(value);
    else if (typeof value === "string" && value.trimStart().startsWith("{")) {
      try {
        const parsed: unknown = JSON.parse(value);
        if (isPlainObject(parsed)) nested.push(parsed);
      } catch {
        // Not JSON after all: an ordinary text value.
      }
    }
  }
  return nested;
}

// The first of `keys` found directly, else in the first nested object that has it.
function finder(params: Params) {
  let nested: Params[] | null = null;
  const lookUp = (key: string): unknown => {
    if (present(params[key])) return params[key];
    nested ??= nestedObjects(params);
    for (const object of nested) if (present(object[key])) return object[key];
    return undefined;
  };
  return (...keys: string[]): unknown => {
    for (const key of keys) {
      const value = lookUp(key);
      if (present(value)) return value;
    }
    return undefined;
  };
}

const textOr = (value: unknown, fallback: string) => (present(value) && value !== "" ? String(value) : fallback);

function numberOr(value: unknown, fallback: number): number {
  if (value === "" || !present(value)) return fallback;
  const number = Number(value);
  return Number.isFinite(number) ? number : fallback;
}

// Flags may have travelled through a JSON text or a form as "true"/"false".
const isTrue = (value: unknown) => value === true || value === "true";
const isFalse = (value: unknown) => value === false || value === "false";

const imageList = (value: unknown) => (Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : null);

export function paramsFromTask(task: Pick<ImageTask, "prompt" | "params">): ImageGenerationParams {
  const find = finder(isPlainObject(task.params) ? task.params : {});
  const d = DEFAULT_IMAGE_PARAMS;
  return {
    prompt: textOr(find("prompt"), task.prompt ?? ""),
    aspectRatio: textOr(find("aspectRatio"), d.aspectRatio),
    inputImages: imageList(find("inputImages")) ?? imageList(find("images")) ?? [],
    resolution: textOr(find("resolution"), d.resolution),
    template: textOr(find("template"), d.template),
    chatModel: textOr(find("chatModel"), d.chatModel),
    systemInstruction: textOr(find("systemInstruction"), ""),
    qwenModel: textOr(find("qwenModel", "model"), d.qwenModel),
    qwenSize: textOr(find("qwenSize", "size"), d.qwenSize),
    qwenN: numberOr(find("qwenN", "n"), d.qwenN),
    negativePrompt: textOr(find("negativePrompt"), ""),
    promptExtend: !isFalse(find("promptExtend")),
    quality: textOr(find("quality"), d.quality),
    zImagePromptExtend: isTrue(find("zImagePromptExtend")),
    seedreamModel: textOr(find("seedreamModel", "model"), d.seedreamModel),
    seedreamSize: textOr(find("seedreamSize", "size"), d.seedreamSize),
    seedreamOutputFormat: textOr(find("seedreamOutputFormat", "outputFormat"), d.seedreamOutputFormat),
    seedreamWebSearch: isTrue(find("seedreamWebSearch")) || isTrue(find("webSearch")),
    seedreamPromptMode: textOr(find("promptMode"), d.seedreamPromptMode),
    seedreamSequential: find("sequential") === "auto",
    seedreamMaxImages: numberOr(find("maxImages"), d.seedreamMaxImages),
    gptImageQuality: textOr(find("quality"), d.gptImageQuality),
    gptImageOutputFormat: textOr(find("output_format", "outputFormat"), d.gptImageOutputFormat),
    gptImageOutputCompression: numberOr(find("output_compression", "outputCompression"), d.gptImageOutputCompression),
    gptImageBackground: textOr(find("background"), d.gptImageBackground),
    gptImageMask: textOr(find("mask"), ""),
    gptImageCopy: textOr(find("copy"), ""),
  };
}

function sameParams(a: ImageGenerationParams, b: ImageGenerationParams): boolean {
  return (Object.keys(b) as (keyof ImageGenerationParams)[]).every((key) => {
    const left = a[key];
    const right = b[key];
    if (Array.isArray(left) && Array.isArray(right)) return left.length === right.length && left.every((item, i) => item === right[i]);
    return left === right;
  });
}

// The previous object itself when the task changes nothing, so that nothing re-renders for it.
export function syncParamsFromTask(previous: ImageGenerationParams, task: Pick<ImageTask, "prompt" | "params">): ImageGenerationParams {
  const next = paramsFromTask(task);
  return sameParams(previous, next) ? previous : next;
}
