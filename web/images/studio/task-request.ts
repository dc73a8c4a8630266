// What the studio sends to create a task, per service, and what it keeps of it on the page until
// the backend lists the task: the parameters of the service's own API, the prompt (with the
// text-on-image order for gpt-image), and the studio's keys to restore the task with.
import { templateOf, type ImageGenerationParams } from "./image-options";

type Params = Record<string, unknown>;

export const COPY_INSTRUCTION = "【图上必须精确渲染以下文字，一字不差，保持标点与换行，笔画完整】";

export type GenerateBlocker = "prompt" | "reference" | "model";

// Why a task cannot be started yet, or null when it can.
export function generateBlocker(service: string, params: ImageGenerationParams): GenerateBlocker | null {
  if (params.prompt.trim() === "") return "prompt";
  if (service === "qwen" && params.inputImages.length === 0) return "reference";
  if (service === "gemini" && !params.chatModel) return "model";
  if (service === "qwen" && !params.qwenModel) return "model";
  if (service === "seedream" && !params.seedreamModel) return "model";
  return null;
}

export const canGenerate = (service: string, params: ImageGenerationParams) => generateBlocker(service, params) === null;

const withImages = (key: string, images: string[]): Params => (images.length > 0 ? { [key]: images } : {});

function serviceParams(service: string, p: ImageGenerationParams): Params {
  const images = p.inputImages;
  switch (service) {
    case "gemini":
      return {
        aspectRatio: p.aspectRatio,
        resolution: p.resolution,
        template: p.template,
        model: p.chatModel,
        systemInstruction: templateOf(p.template)?.instruction ?? "",
        ...(images.length > 0 ? { inputImages: images, action: "edit" } : { action: "generate" }),
      };
    case "qwen":
      return {
        images,
        model: p.qwenModel,
        size: p.qwenSize,
        n: p.qwenN,
        ...(p.negativePrompt ? { negativePrompt: p.negativePrompt } : {}),
        promptExtend: p.promptExtend,
      };
    case "z-image":
      return { aspectRatio: p.aspectRatio, quality: p.quality, promptExtend: p.zImagePromptExtend };
    case "seedream":
      return {
        model: p.seedreamModel,
        ...withImages("images", images),
        aspectRatio: p.aspectRatio,
        size: p.seedreamSize,
        outputFormat: p.seedreamOutputFormat,
        ...(p.seedreamWebSearch ? { webSearch: true } : {}),
        promptMode: p.seedreamPromptMode,
        sequential: p.seedreamSequential ? "auto" : "disabled",
        ...(p.seedreamSequential ? { maxImages: p.seedreamMaxImages } : {}),
      };
    case "gpt-image": {
      const copy = p.gptImageCopy.trim();
      return {
        aspectRatio: p.aspectRatio,
        quality: p.gptImageQuality,
        output_format: p.gptImageOutputFormat,
        ...(p.gptImageOutputFormat !== "png" ? { output_compression: p.gptImageOutputCompression } : {}),
        background: p.gptImageBackground,
        ...(images.length > 0 ? { inputImages: images, ...(p.gptImageMask ? { mask: p.gptImageMask } : {}) } : {}),
        ...(copy ? { copy } : {}),
      };
    }
    default:
      return { aspectRatio: p.aspectRatio };
  }
}

function taskPrompt(service: string, p: ImageGenerationParams): string {
  const copy = p.gptImageCopy.trim();
  if (service === "gpt-image" && copy) return `${p.prompt}\n\n${COPY_INSTRUCTION}\n${copy}`;
  return p.prompt;
}

// The studio's own keys, read back by paramsFromTask when the task is opened before the backend
// has listed it.
function localParams(service: string, p: ImageGenerationParams, sourceTaskId: string | null): Params {
  const perService: Record<string, Params> = {
    gemini: { resolution: p.resolution, template: p.template },
    qwen: { qwenModel: p.qwenModel, qwenSize: p.qwenSize, qwenN: p.qwenN, negativePrompt: p.negativePrompt, promptExtend: p.promptExtend },
    "z-image": { quality: p.quality, zImagePromptExtend: p.zImagePromptExtend },
    seedream: {
      seedreamModel: p.seedreamModel,
      size: p.seedreamSize,
      seedreamOutputFormat: p.seedreamOutputFormat,
      seedreamWebSearch: p.seedreamWebSearch,
      promptMode: p.seedreamPromptMode,
      sequential: p.seedreamSequential ? "auto" : "disabled",
      maxImages: p.seedreamMaxImages,
    },
    "gpt-image": { gptImageTemplate: p.template },
  };
  return {
    service,
    aspectRatio: p.aspectRatio,
    ...withImages("inputImages", p.inputImages),
    ...perService[service],
    ...(sourceTaskId ? { sourceTaskId } : {}),
  };
}

export interface TaskRequest {
  service: string;
  prompt: string;
  params: Params;
  // Kept on the page's copy of the task.
  localParams: Params;
}

export function buildTaskRequest(service: string, params: ImageGenerationParams, sourceTaskId: string | null = null): TaskRequest {
  return {
    service,
    prompt: taskPrompt(service, params),
    params: serviceParams(service, params),
    localParams: localParams(service, params, sourceTaskId),
  };
}
