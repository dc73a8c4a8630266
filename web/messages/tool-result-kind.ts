// Which picture of a tool's result to draw, read from the result as the tool returned it.
type Fields = Record<string, unknown>;

export type ToolResultKind = "social_post" | "images" | "selection" | "json";

export interface GalleryItem {
  id: string;
  url: string;
  selected: boolean;
}

const isObject = (value: unknown): value is Fields => typeof value === "object" && value !== null;
const has = (value: unknown, key: string) => isObject(value) && value[key] !== undefined && value[key] !== null;
const includesAny = (text: string, words: string[]) => words.some((word) => text.includes(word));

export function toolResultKind(toolName: string, output: unknown): ToolResultKind {
  const name = toolName.toLowerCase();
  const first: unknown = Array.isArray(output) ? output[0] : undefined;
  if (includesAny(name, ["publish", "post", "preview"]) && has(output, "title") && has(output, "images")) return "social_post";
  if (includesAny(name, ["generate", "draw", "image"]) && (has(first, "url") || (isObject(output) && Array.isArray(output.images)))) {
    return "images";
  }
  if (
    includesAny(name, ["search", "find", "recommend", "list"]) &&
    Array.isArray(output) &&
    (has(first, "title") || has(first, "name")) &&
    (has(first, "price") || has(first, "image"))
  ) {
    return "selection";
  }
  return "json";
}

export function galleryItems(output: unknown): GalleryItem[] {
  const list: unknown[] = Array.isArray(output) ? output : isObject(output) && Array.isArray(output.images) ? output.images : [];
  return list.flatMap((element, index): GalleryItem[] => {
    if (typeof element === "string") return [{ id: `img-${index}`, url: element, selected: false }];
    if (!isObject(element) || typeof element.url !== "string") return [];
    const id = typeof element.id === "string" || typeof element.id === "number" ? String(element.id) : `img-${index}`;
    return [{ id, url: element.url, selected: element.selected === true }];
  });
}

const textOf = (value: unknown) => (typeof value === "string" && value ? value : undefined);

export function galleryPrompt(input: Fields): string {
  return textOf(input.prompt) ?? textOf(input.query) ?? "Image Generation";
}

// A redraw asks the cloud for the same picture again, with what the agent's call asked for.
export function redrawTask(input: Fields, prompt: string) {
  return {
    service: textOf(input.service) ?? "gemini",
    prompt,
    params: {
      action: input.inputImages !== undefined && input.inputImages !== null ? "edit" : "generate",
      aspectRatio: textOf(input.aspectRatio) ?? "1:1",
      resolution: textOf(input.resolution) ?? "2K",
      template: input.template,
      inputImages: input.inputImages,
    },
  };
}
