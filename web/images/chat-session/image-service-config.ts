// Where each image service's proxy lives. Inside the desktop shell the build fixes the address (a
// service's own setting, else the proxy host and the service's path); in a plain browser the
// development server hands the service's path on to the proxy.
import { buildEnv } from "../../lib/build-env";
import { isDesktopShell } from "../../lib/shell";
import type { ImageService } from "../studio/image-options";

export interface ImageServiceEntry {
  name: string;
  devPath: string;
  defaultBaseUrl: string;
}

function entry(name: string, devPath: string): ImageServiceEntry {
  return { name, devPath, defaultBaseUrl: `${buildEnv.imageProxyOrigin}${devPath}` };
}

export const IMAGE_SERVICE_CONFIG: Readonly<Record<ImageService, ImageServiceEntry>> = {
  gemini: entry("Gemini Image", "/gemini-image"),
  qwen: entry("Qwen Image", "/qwen-image"),
  "z-image": entry("Z-Image", "/z-image"),
  seedream: entry("Seedream Image", "/seedream-image"),
  "gpt-image": entry("GPT-Image-2-All", "/gpt-image"),
};

export function imageServiceBaseUrl(service: ImageService): string {
  const config = IMAGE_SERVICE_CONFIG[service];
  if (!isDesktopShell()) return config.devPath;
  const own = buildEnv.imageServiceUrls[service];
  return (own || config.defaultBaseUrl).replace(/\/+$/, "");
}
