// Local copies of remote pictures in the work directory, so that agents can read them from disk:
// where a copy goes, and a download that runs once per target however many callers ask for it.
import { invoke } from "../lib/shell";

const IMAGE_EXTENSION = /\.(jpg|jpeg|png|webp|gif|bmp)$/i;
const HASH_WIDTH = 7;

// djb2 over the UTF-16 units, kept to signed 32 bits as the page has always computed it, so that
// copies made earlier are found again.
function addressHash(url: string): string {
  let hash = 5381;
  for (let i = 0; i < url.length; i++) hash = (hash * 33 + url.charCodeAt(i)) | 0;
  return Math.abs(hash).toString(36).padStart(HASH_WIDTH, "0");
}

function fileNameOf(url: string): string {
  const withoutQuery = url.split("?")[0] ?? "";
  const name = withoutQuery.slice(withoutQuery.lastIndexOf("/") + 1);
  if (name === "") return "img.jpg";
  return IMAGE_EXTENSION.test(name) ? name : `${name}.jpg`;
}

// <workdir>/.images/<kind>/<hash>-<name>; pictures picked in the media picker go to "media".
export function buildLocalImagePath(workdir: string, url: string, kind: string): string {
  const folder = kind === "media-picker" ? "media" : kind;
  return `${workdir.replace(/\/+$/, "")}/.images/${folder}/${addressHash(url)}-${fileNameOf(url)}`;
}

export function getWorkdirPath(): Promise<string> {
  return invoke<string>("get_workdir_path");
}

// The shell downloads the picture, shrinks it toward 200 KiB and writes it to `savePath`.
export function downloadImageToLocal(url: string, savePath: string): Promise<string> {
  return invoke<string>("download_image_to_local", { url, savePath });
}

const downloads = new Map<string, Promise<void>>();

// Callers asking for the same target while it downloads share that one download; once it has
// ended (either way) the next request downloads again.
export function downloadImageOnce(url: string, path: string): Promise<void> {
  const running = downloads.get(path);
  if (running) return running;
  const download = downloadImageToLocal(url, path)
    .then(() => undefined)
    .finally(() => downloads.delete(path));
  downloads.set(path, download);
  return download;
}
