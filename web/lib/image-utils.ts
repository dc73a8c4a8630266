// Addresses through which the page loads images (names the local data service stored, and remote
// images and videos it fetches on the page's behalf), small JPEG thumbnails as data addresses, and
// the size rules for images the user picks: above 5 MB they are shrunk, above 10 MB refused.
import imageCompression from "browser-image-compression";
// The compression worker loads the library by script; without an address of our own it would
// fetch it from a public CDN, which the desktop app cannot count on. This ships the package's
// script with the page.
import compressionScriptUrl from "browser-image-compression/dist/browser-image-compression.js?url";

import { localServiceUrl } from "./local-service-url";
import { routedFetch } from "./routed-fetch";

const MB = 1024 * 1024;
const COMPRESS_ABOVE_BYTES = 5 * MB;
const REFUSE_ABOVE_BYTES = 10 * MB;
const THUMBNAIL_MAX_SIDE = 512;
const THUMBNAIL_QUALITY = 0.7;
const SMALLEST_IMAGE_BYTES = 200;

export const isRemoteAddress = (value: string) => value.startsWith("http://") || value.startsWith("https://");

export function localImageUrl(name: string | null | undefined): string {
  if (!name) return "";
  if (isRemoteAddress(name) || name.startsWith("data:")) return name;
  return localServiceUrl(`/v1/images/${encodeURIComponent(name)}`);
}

export function proxiedImageUrl(value: string | null | undefined): string {
  if (!value) return "";
  if (value.startsWith("data:")) return value;
  if (!isRemoteAddress(value)) return localImageUrl(value);
  return localServiceUrl(`/v1/proxy/image?url=${encodeURIComponent(value)}`);
}

export function proxiedVideoUrl(value: string | null | undefined): string {
  if (!value) return "";
  if (!isRemoteAddress(value)) return value;
  return localServiceUrl(`/v1/proxy/video?url=${encodeURIComponent(value)}`);
}

const megabytes = (bytes: number, digits: number) => (bytes / MB).toFixed(digits);

export class ImageTooLargeError extends Error {
  constructor(fileName: string, bytes: number) {
    super(`图片 "${fileName}" 太大 (${megabytes(bytes, 1)}MB)，最大允许 10MB`);
    this.name = "ImageTooLargeError";
  }
}

// A thumbnail of a stored name, remote address or data address; null when there is nothing usable.
export async function fetchImageAsDataUrl(value: string | null | undefined): Promise<string | null> {
  if (!value) return null;
  if (value.startsWith("data:")) return value;
  try {
    const response = await routedFetch(proxiedImageUrl(value));
    if (!response.ok) return null;
    const blob = await response.blob();
    // Anything this small is an error page or a placeholder, not a picture.
    if (blob.size < SMALLEST_IMAGE_BYTES) return null;
    return await compressImageToDataUrl(blob, THUMBNAIL_MAX_SIDE, THUMBNAIL_QUALITY);
  } catch (error) {
    console.error("[fetchImageAsDataUrl] 转换失败:", error);
    return null;
  }
}

function decodeImage(blob: Blob): Promise<HTMLImageElement> {
  const address = URL.createObjectURL(blob);
  return new Promise<HTMLImageElement>((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error("image could not be decoded"));
    image.src = address;
  }).finally(() => URL.revokeObjectURL(address));
}

// The image scaled to fit `maxSide`, on white (JPEG has no transparency), as a JPEG data address.
export async function compressImageToDataUrl(blob: Blob, maxSide: number, quality: number): Promise<string | null> {
  let image: HTMLImageElement;
  try {
    image = await decodeImage(blob);
  } catch {
    return null;
  }
  const longerSide = Math.max(image.naturalWidth, image.naturalHeight);
  const scale = longerSide > 0 ? Math.min(1, maxSide / longerSide) : 1;
  const canvas = document.createElement("canvas");
  canvas.width = Math.max(1, Math.round(image.naturalWidth * scale));
  canvas.height = Math.max(1, Math.round(image.naturalHeight * scale));
  const context = canvas.getContext("2d");
  if (!context) return null;
  context.fillStyle = "#ffffff";
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.drawImage(image, 0, 0, canvas.width, canvas.height);
  try {
    return canvas.toDataURL("image/jpeg", quality);
  } catch (error) {
    console.error("[compressImageToDataUrl] toDataURL failed:", error);
    return null;
  }
}

// The worker is started from a blob address, against which a path cannot be resolved.
export const compressionLibUrl = () => new URL(compressionScriptUrl, document.baseURI).href;

// An image big enough that it is compressed (or refused) before the page takes it in.
export function isLargeImage(file: File): boolean {
  return file.type.startsWith("image/") && file.size > COMPRESS_ABOVE_BYTES;
}

// The file as it may be taken in: unchanged up to 5 MB (and when it is no image), a compressed
// copy above that; above 10 MB it is refused with ImageTooLargeError.
export async function compressLargeImage(file: File): Promise<File> {
  if (!isLargeImage(file)) return file;
  if (file.size > REFUSE_ABOVE_BYTES) throw new ImageTooLargeError(file.name, file.size);

  console.log(`🔄 开始压缩图片: ${file.name} (${megabytes(file.size, 2)}MB)`);
  try {
    const compressed = await imageCompression(file, {
      maxSizeMB: 2,
      maxWidthOrHeight: 1920,
      useWebWorker: true,
      libURL: compressionLibUrl(),
      initialQuality: 0.7,
      alwaysKeepResolution: false,
      fileType: file.type,
    });
    console.log(`✅ 压缩完成: ${megabytes(file.size, 2)}MB -> ${megabytes(compressed.size, 2)}MB`);
    return new File([compressed], file.name, { type: compressed.type, lastModified: Date.now() });
  } catch (error) {
    console.error("❌ 图片压缩失败:", error);
    return file;
  }
}
