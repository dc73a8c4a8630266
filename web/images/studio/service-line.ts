// The line under each task in the list: which service made it, a tag (template or model) and a
// size, each read from the task's parameters whatever shape they came in.
import { IMAGE_SERVICE_CONFIG } from "../chat-session/image-service-config";
import type { ImageTask } from "../../domain/images/image-tasks";
import { isImageService, templateOf } from "./image-options";
import { paramsFromTask } from "./params-from-task";

export interface ServiceLine {
  service: string;
  tag: string | null;
  size: string;
}

const templateLabel = (value: string) => templateOf(value)?.label ?? value;

export function serviceLine(task: Pick<ImageTask, "prompt" | "params">): ServiceLine {
  const service = task.params?.service;
  const name = isImageService(service) ? IMAGE_SERVICE_CONFIG[service].name : "AI";
  const p = paramsFromTask(task);
  switch (service) {
    case "gemini":
      return { service: name, tag: templateLabel(p.template), size: p.resolution };
    case "qwen":
      return { service: name, tag: p.qwenModel, size: p.qwenSize.replace("*", "×") };
    case "z-image":
      return { service: name, tag: null, size: `${p.aspectRatio} (${p.quality})` };
    case "seedream":
      return { service: name, tag: null, size: p.seedreamSize };
    case "gpt-image": {
      const template = task.params.gptImageTemplate;
      return { service: name, tag: templateLabel(typeof template === "string" && template ? template : p.template), size: p.aspectRatio };
    }
    default:
      return { service: name, tag: null, size: p.aspectRatio };
  }
}
