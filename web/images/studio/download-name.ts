// The file name a downloaded image is saved under: "image-<ms>" with the extension of what the
// server says it sent, else of the address, else ".png".
const BY_TYPE: Record<string, string> = {
  "image/png": "png",
  "image/jpeg": "jpg",
  "image/jpg": "jpg",
  "image/webp": "webp",
  "image/gif": "gif",
  "image/bmp": "bmp",
  "image/avif": "avif",
  "image/svg+xml": "svg",
};

const ADDRESS_EXTENSION = /\.(png|jpe?g|webp|gif|bmp|avif|svg)$/i;

function extensionOfAddress(url: string): string | null {
  if (url.startsWith("data:")) return BY_TYPE[url.slice(5).split(/[;,]/)[0]?.toLowerCase() ?? ""] ?? null;
  let path: string;
  try {
    path = new URL(url, "http://page/").pathname;
  } catch {
    return null;
  }
  const match = ADDRESS_EXTENSION.exec(path);
  if (!match?.[1]) return null;
  const extension = match[1].toLowerCase();
  return extension === "jpeg" ? "jpg" : extension;
}

export function downloadFileName(contentType: string, url: string, ms: number): string {
  const type = contentType.split(";")[0]?.trim().toLowerCase() ?? "";
  return `image-${ms}.${BY_TYPE[type] ?? extensionOfAddress(url) ?? "png"}`;
}
