// How a file is previewed, by its extension. The "binary" list together with the pictures, svg
// and the document kinds is exactly the native side's binary list (52 extensions), so a text
// preview is never asked of a file the native side refuses.
export type PreviewType = "image" | "docx" | "xlsx" | "binary" | "text";

export const IMAGE_PREVIEW_EXTENSIONS = ["jpg", "jpeg", "png", "gif", "bmp", "webp", "ico"] as const;

export const BINARY_PREVIEW_EXTENSIONS = [
  "mp4", "avi", "mov", "mkv", "wmv", "flv", "webm", "mp3", "wav", "flac", "aac", "ogg", "wma",
  "zip", "rar", "7z", "tar", "gz", "bz2", "xz",
  "exe", "dll", "so", "dylib", "bin",
  "woff", "woff2", "ttf", "otf", "eot",
  "db", "sqlite", "sqlite3",
  "psd", "ai", "sketch", "fig",
  "pdf", "doc", "ppt", "pptx",
  "svg",
] as const;

// Pictures the chat view can attach; svg counts here though it is not previewed.
const DRAGGED_IMAGE_EXTENSIONS = new Set<string>([...IMAGE_PREVIEW_EXTENSIONS, "svg"]);
const IMAGE_TYPES = new Set<string>(IMAGE_PREVIEW_EXTENSIONS);
const BINARY_TYPES = new Set<string>(BINARY_PREVIEW_EXTENSIONS);

const MIME_TYPES: Record<string, string> = {
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  gif: "image/gif",
  webp: "image/webp",
  bmp: "image/bmp",
  ico: "image/x-icon",
};

/** The lower-cased text after the last "." (the whole text when there is none). */
export function extensionOf(path: string): string {
  return path.slice(path.lastIndexOf(".") + 1).toLowerCase();
}

export function previewTypeOf(path: string): PreviewType {
  const extension = extensionOf(path);
  if (IMAGE_TYPES.has(extension)) return "image";
  if (extension === "docx") return "docx";
  if (extension === "xlsx" || extension === "xls") return "xlsx";
  if (BINARY_TYPES.has(extension)) return "binary";
  return "text";
}

export function isImageName(name: string): boolean {
  return DRAGGED_IMAGE_EXTENSIONS.has(extensionOf(name));
}

export function imageMimeTypeOf(path: string): string {
  return MIME_TYPES[extensionOf(path)] ?? "image/png";
}
