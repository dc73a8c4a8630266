// Addresses through which the page loads images: names the local data service stored, and remote
// images and videos it fetches on the page's behalf.
import { localServiceUrl } from "./local-service-url";

const isRemote = (value: string) => value.startsWith("http://") || value.startsWith("https://");

export function localImageUrl(name: string | null | undefined): string {
  if (!name) return "";
  if (isRemote(name) || name.startsWith("data:")) return name;
  return localServiceUrl(`/v1/images/${encodeURIComponent(name)}`);
}

export function proxiedImageUrl(value: string | null | undefined): string {
  if (!value) return "";
  if (value.startsWith("data:")) return value;
  if (!isRemote(value)) return localImageUrl(value);
  return localServiceUrl(`/v1/proxy/image?url=${encodeURIComponent(value)}`);
}

export function proxiedVideoUrl(value: string | null | undefined): string {
  if (!value) return "";
  if (!isRemote(value)) return value;
  return localServiceUrl(`/v1/proxy/video?url=${encodeURIComponent(value)}`);
}
