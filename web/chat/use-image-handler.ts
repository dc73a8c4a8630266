// The chat's image pipeline: picked files and remote addresses become pictures the agent can read
// from the work directory and tools can reach in the cloud.
import { useCallback, useRef, useState } from "react";

import { useImageGenerationStore } from "../domain/images/image-generation-store";
import { buildLocalImagePath, downloadImageOnce, getWorkdirPath } from "../images";
import { uploadFile } from "../lib/cloud/api";
import { invoke } from "../lib/shell";
import { randomBase36 } from "./input-pane/random-base36";
import type { ImageListItem } from "../domain/message-markers";
import { prepareImageFile } from "./prepare-image-file";

export type ImageStage = "validating" | "saving" | "downloading" | "done";

export interface ImageProgress {
  stage: ImageStage;
  current: number;
  total: number;
  message: string;
}

export type ImageHandlerResult = { success: true; images: ImageListItem[] } | { success: false; error: string };

export interface ImageHandlerHooks {
  onProgress?: (progress: ImageProgress) => void;
  onError?: (error: string) => void;
}

type Metadata = Record<string, unknown>;

const CHAT_IMAGES_FOLDER = "chat-images";

// Failures inside a road are thrown as their own text.
class ImageFailure extends Error {}

function failureText(error: unknown, fallback: string): string {
  if (error instanceof Error && error.message !== "") return error.message;
  if (typeof error === "string" && error !== "") return error;
  return fallback;
}

// The file's own name, without any folder part a made-up File could carry.
function localFileName(name: string): string {
  const base = name.slice(Math.max(name.lastIndexOf("/"), name.lastIndexOf("\\")) + 1);
  return base === "" || base === "." || base === ".." ? "image" : base;
}

// Pasted pictures all arrive as "image.png", and an earlier message's copy must stay what the
// agent reads for it: each copy is named by the file's name, the time and a random tag, before
// the extension. Within one batch a name already given is still never given twice.
function claimName(taken: Set<string>, name: string): string {
  const dot = name.lastIndexOf(".");
  const stem = dot > 0 ? name.slice(0, dot) : name;
  const extension = dot > 0 ? name.slice(dot) : "";
  let candidate: string;
  do candidate = `${stem}-${Date.now()}-${randomBase36(6)}${extension}`;
  while (taken.has(candidate));
  taken.add(candidate);
  return candidate;
}

function uploadedCopyPath(workdir: string, source: string, fileName: string): string {
  const kind = source === "upload" ? "uploaded" : source;
  return `${workdir.replace(/\/+$/, "")}/.images/${kind}/${fileName}`;
}

async function uploadToChatImages(file: File): Promise<string> {
  try {
    const answer = await uploadFile(file, CHAT_IMAGES_FOLDER);
    if (typeof answer?.data?.url === "string" && answer.data.url !== "") return answer.data.url;
  } catch {
    // Reported below under the file's name.
  }
  throw new ImageFailure(`上传图片失败: ${file.name}`);
}

async function saveLocalCopy(file: File, savePath: string): Promise<void> {
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    await invoke("save_file_to_local", { fileData: Array.from(bytes), savePath });
  } catch {
    throw new ImageFailure(`保存文件失败: ${file.name}`);
  }
}

async function handleFiles(files: readonly File[], source: string, metadata: Metadata, hooks: ImageHandlerHooks): Promise<ImageHandlerResult> {
  const total = files.length;
  try {
    const workdir = await getWorkdirPath();
    const taken = new Set<string>();
    const images: ImageListItem[] = [];
    for (const [position, file] of files.entries()) {
      const current = position + 1;
      hooks.onProgress?.({ stage: "validating", current, total, message: `验证图片 ${current}/${total}: ${file.name}` });
      const prepared = await prepareImageFile(file);
      hooks.onProgress?.({ stage: "saving", current, total, message: `上传图片 ${current}/${total}: ${file.name}` });
      const url = await uploadToChatImages(prepared);
      const path = uploadedCopyPath(workdir, source, claimName(taken, localFileName(file.name)));
      await saveLocalCopy(prepared, path);
      images.push({
        index: current,
        url,
        path,
        source,
        metadata: {
          ...metadata,
          filename: file.name,
          originalSize: file.size,
          size: prepared.size,
          compressed: prepared.size !== file.size,
          createdAt: Date.now(),
        },
      });
    }
    hooks.onProgress?.({ stage: "done", current: total, total, message: `完成处理 ${total} 张图片` });
    return { success: true, images };
  } catch (error) {
    const text = failureText(error, "图片处理失败");
    hooks.onError?.(text);
    return { success: false, error: text };
  }
}

async function handleAddresses(urls: readonly string[], source: string, metadata: Metadata, hooks: ImageHandlerHooks): Promise<ImageHandlerResult> {
  const total = urls.length;
  try {
    const workdir = await getWorkdirPath();
    const { immersiveImageCache } = useImageGenerationStore.getState();
    let finished = 0;
    const report = (message: (k: number) => string) => {
      finished += 1;
      hooks.onProgress?.({ stage: "downloading", current: finished, total, message: message(finished) });
    };

    const outcomes = await Promise.all(
      urls.map(async (url, position): Promise<ImageListItem | null> => {
        const cached = immersiveImageCache.get(url);
        const path = cached?.path ?? buildLocalImagePath(workdir, url, source);
        try {
          await downloadImageOnce(url, path);
        } catch {
          hooks.onError?.(`下载图片失败: ${url}`);
          report((k) => `下载失败 ${k}/${total}`);
          return null;
        }
        const itemMetadata = { ...cached?.metadata, ...metadata, originalUrl: url, createdAt: Date.now() };
        useImageGenerationStore.getState().cacheImmersiveImage({ url, path, source, metadata: itemMetadata });
        report((k) => (cached ? `图片 ${k}/${total} (cache 验证)` : `下载图片 ${k}/${total}`));
        return { index: position + 1, url, path, source, metadata: itemMetadata };
      }),
    );

    const images = outcomes.filter((item): item is ImageListItem => item !== null);
    if (images.length === 0) return { success: false, error: "所有图片下载失败" };
    hooks.onProgress?.({ stage: "done", current: images.length, total, message: `完成下载 ${images.length} 张图片` });
    return { success: true, images };
  } catch (error) {
    const text = failureText(error, "下载图片失败");
    hooks.onError?.(text);
    return { success: false, error: text };
  }
}

// Files go through the file road (check, upload to the cloud, local copy), addresses through the
// address road (download once into the work directory). Never rejects.
export async function handleImages(
  items: readonly File[] | readonly string[],
  source: string,
  metadata: Metadata = {},
  hooks: ImageHandlerHooks = {},
): Promise<ImageHandlerResult> {
  if (items.length === 0) return { success: false, error: "没有提供图片" };
  if (items.every((item): item is string => typeof item === "string")) return handleAddresses(items, source, metadata, hooks);
  return handleFiles(items as readonly File[], source, metadata, hooks);
}

export interface UseImageHandlerResult {
  handleImages: (items: readonly File[] | readonly string[], source: string, metadata?: Record<string, unknown>) => Promise<ImageHandlerResult>;
  isProcessing: boolean;
  progress: ImageProgress | null;
}

export function useImageHandler(hooks: ImageHandlerHooks = {}): UseImageHandlerResult {
  const [running, setRunning] = useState(0);
  const [progress, setProgress] = useState<ImageProgress | null>(null);
  const hooksRef = useRef(hooks);
  hooksRef.current = hooks;

  const run = useCallback<UseImageHandlerResult["handleImages"]>(async (items, source, metadata = {}) => {
    setRunning((count) => count + 1);
    try {
      return await handleImages(items, source, metadata, {
        onProgress: (next) => {
          setProgress(next);
          hooksRef.current.onProgress?.(next);
        },
        onError: (error) => hooksRef.current.onError?.(error),
      });
    } finally {
      setRunning((count) => count - 1);
      setProgress(null);
    }
  }, []);

  return { handleImages: run, isProcessing: running > 0, progress };
}
