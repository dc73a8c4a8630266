// The drawer's small image form and the task it starts for the open draft: only the two services
// the studio offers, with the studio's templates, models and quality levels.
import { IMAGE_TEMPLATES, STUDIO_CHAT_MODELS, GPT_IMAGE_QUALITIES, templateOf } from "../../images";

export type DrawerImageService = "gemini" | "gpt-image";

export interface DrawerImageForm {
  service: DrawerImageService;
  prompt: string;
  ratio: string;
  template: string;
  model: string;
  quality: string;
  /** Text the picture must carry (gpt-image only). */
  copy: string;
}

export const DRAWER_COPY_MAX = 200;

export const DEFAULT_DRAWER_IMAGE_FORM: Readonly<DrawerImageForm> = Object.freeze({
  service: "gemini",
  prompt: "",
  ratio: "3:4",
  template: "default",
  model: "gemini-3.1-flash-image-preview",
  quality: "high",
  copy: "",
});

export const DRAWER_RATIOS: readonly { value: string; label: string }[] = [
  { value: "3:4", label: "3:4 · 小红书竖" },
  { value: "1:1", label: "1:1 · 方形" },
  { value: "4:3", label: "4:3 · 横屏" },
  { value: "9:16", label: "9:16 · 短视频" },
];

export { GPT_IMAGE_QUALITIES as DRAWER_QUALITIES, IMAGE_TEMPLATES as DRAWER_TEMPLATES, STUDIO_CHAT_MODELS as DRAWER_MODELS };

export const DRAWER_COPY_INSTRUCTION = "【图上必须精确渲染以下文字, 一字不差, 保持标点与换行, 笔画完整】";

export interface DrawerTaskRequest {
  service: DrawerImageService;
  /** What the service is sent: for gpt-image with a text, the text order follows the prompt. */
  prompt: string;
  params: Record<string, unknown>;
}

export function drawerTaskRequest(form: DrawerImageForm): DrawerTaskRequest {
  const prompt = form.prompt.trim();
  if (form.service === "gemini") {
    return {
      service: "gemini",
      prompt,
      params: {
        aspectRatio: form.ratio,
        resolution: "2K",
        template: form.template,
        model: form.model,
        systemInstruction: templateOf(form.template)?.instruction ?? "",
        action: "generate",
      },
    };
  }
  const copy = form.copy.trim();
  const params: Record<string, unknown> = { aspectRatio: form.ratio, quality: form.quality, output_format: "png", background: "auto" };
  if (copy === "") return { service: "gpt-image", prompt, params };
  return { service: "gpt-image", prompt: `${prompt}\n\n${DRAWER_COPY_INSTRUCTION}\n${copy}`, params: { ...params, copy } };
}
