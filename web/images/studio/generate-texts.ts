// The generate button's text and the hint beside it: what the click would do, or what is missing.
import { SERVICE_LABELS, isImageService } from "./image-options";
import { generateBlocker } from "./task-request";
import type { ImageGenerationParams } from "./image-options";

export function generateButtonText(service: string, params: ImageGenerationParams, submitting: boolean): string {
  if (submitting) return "提交中...";
  const blocker = generateBlocker(service, params);
  if (blocker === null) return `使用 ${isImageService(service) ? SERVICE_LABELS[service] : service} 生成`;
  return blocker === "reference" ? "请添加参考图" : "请输入提示词";
}

const HINTS: Record<string, string> = {
  qwen: "Qwen 需要参考图进行编辑",
  seedream: "Seedream 支持图生图与组图生成",
  "z-image": "Z-Image 支持中英文字渲染",
};

export const generateHint = (service: string) => HINTS[service] ?? "Gemini 支持文生图和图编辑";
