// Readers of the image proxy's answers. The proxy has answered in several shapes over time, so
// each reader looks in every place a field has lived, newest first.
import { isPlainObject } from "../../lib/plain-object";

export type ProxyTurn = { ok: true; images: string[]; text: string } | { ok: false; error: string };

const GENERATION_FAILED = "生成失败";

// Only addresses the page can show as a picture; anything else the proxy says is dropped.
const SHOWABLE_IMAGE = /^(https?:\/\/|data:image\/|blob:)/i;

function field(value: unknown, key: string): unknown {
  return isPlainObject(value) ? value[key] : undefined;
}

function nonBlankText(value: unknown): string | null {
  return typeof value === "string" && value.trim() !== "" ? value : null;
}

export function readSessionId(answer: unknown): string | null {
  for (const value of [field(answer, "sessionId"), field(field(answer, "data"), "sessionId")]) {
    const text = nonBlankText(value) ?? (typeof value === "number" && Number.isFinite(value) ? String(value) : null);
    if (text) return text;
  }
  return null;
}

function imageAddress(entry: unknown): string | null {
  const address = nonBlankText(entry) ?? nonBlankText(field(entry, "url"));
  return address && SHOWABLE_IMAGE.test(address.trim()) ? address.trim() : null;
}

function imagesOf(answer: unknown): string[] {
  const data = field(answer, "data");
  for (const place of [field(data, "images"), field(data, "outputImages"), field(answer, "images")]) {
    if (!Array.isArray(place)) continue;
    const images = place.map(imageAddress).filter((address): address is string => address !== null);
    if (images.length > 0) return images;
  }
  return [];
}

function textOf(answer: unknown): string {
  const inData = field(field(answer, "data"), "text");
  if (typeof inData === "string") return inData;
  const top = field(answer, "text");
  return typeof top === "string" ? top : "";
}

// One turn's answer. A turn that brought neither a picture nor a word has failed, whatever its
// `success` says.
export function readTurn(answer: unknown): ProxyTurn {
  if (field(answer, "success") === false) {
    return { ok: false, error: nonBlankText(field(answer, "error")) ?? GENERATION_FAILED };
  }
  const images = imagesOf(answer);
  const text = textOf(answer);
  if (images.length === 0 && text.trim() === "") return { ok: false, error: GENERATION_FAILED };
  return { ok: true, images, text };
}
