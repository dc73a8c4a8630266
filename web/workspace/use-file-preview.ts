// The preview pane's state: which file is shown, as what, and its content. Only the answer for
// the latest selection is shown; answers for an earlier one (another file, the same file chosen
// again, a closed preview) are dropped. Documents and text are cached for the panel's life,
// never a failed read; pictures are read each time.
import { useCallback, useEffect, useRef, useState } from "react";

import { errorText } from "../lib/error-text";
import { createPreviewClient, type PreviewClient } from "./preview-client";
import { imageMimeTypeOf, previewTypeOf, type PreviewType } from "./preview-type";
import { sanitizePreviewHtml } from "./sanitize-preview";
import { spawnPreviewWorker } from "./spawn-preview-worker";
import { isWithin } from "./workspace-paths";

/** A read that failed answers null (the failure has been reported already). */
export type ReadResult = Promise<string | null>;

export interface PreviewState {
  path: string | null;
  type: PreviewType;
  content: string | null;
  loading: boolean;
  error: string | null;
}

interface CachedPreview {
  type: PreviewType;
  content: string;
}

const CLOSED: PreviewState = { path: null, type: "text", content: null, loading: false, error: null };

function bytesOf(base64: string): Uint8Array<ArrayBuffer> {
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let index = 0; index < text.length; index += 1) bytes[index] = text.charCodeAt(index);
  return bytes;
}

export interface FilePreviewSources {
  readFile(path: string): ReadResult;
  readFileBase64(path: string): ReadResult;
  onSelectPath(path: string | null): void;
}

export function useFilePreview({ readFile, readFileBase64, onSelectPath }: FilePreviewSources) {
  const [preview, setPreview] = useState<PreviewState>(CLOSED);
  const cache = useRef(new Map<string, CachedPreview>());
  const selection = useRef(0);
  const pictureUrl = useRef<string | null>(null);
  const client = useRef<PreviewClient | null>(null);
  const shownPath = useRef<string | null>(null);

  const show = useCallback((state: PreviewState) => {
    shownPath.current = state.path;
    setPreview(state);
  }, []);

  const revokePicture = useCallback(() => {
    if (pictureUrl.current) URL.revokeObjectURL(pictureUrl.current);
    pictureUrl.current = null;
  }, []);

  useEffect(() => {
    const started = createPreviewClient(spawnPreviewWorker);
    const cached = cache.current;
    client.current = started;
    return () => {
      selection.current += 1;
      started.dispose();
      client.current = null;
      revokePicture();
      cached.clear();
    };
  }, [revokePicture]);

  // Content to show (null: nothing could be read) and whether it may be kept.
  const load = useCallback(
    async (type: PreviewType, path: string): Promise<string | null> => {
      if (type === "text") return readFile(path);
      const base64 = await readFileBase64(path);
      if (base64 === null) return null;
      if (type === "image") return URL.createObjectURL(new Blob([bytesOf(base64)], { type: imageMimeTypeOf(path) }));
      if (!client.current) throw new Error("Worker 未初始化");
      return sanitizePreviewHtml(await client.current.request(type === "docx" ? "docx" : "xlsx", base64));
    },
    [readFile, readFileBase64],
  );

  const select = useCallback(
    async (path: string) => {
      onSelectPath(path);
      const ticket = ++selection.current;
      const type = previewTypeOf(path);
      const cached = cache.current.get(path);
      revokePicture();
      if (cached) {
        show({ path, type: cached.type, content: cached.content, loading: false, error: null });
        return;
      }
      if (type === "binary") {
        show({ path, type, content: null, loading: false, error: null });
        return;
      }
      show({ path, type, content: null, loading: true, error: null });
      try {
        const content = await load(type, path);
        if (ticket !== selection.current) {
          if (type === "image" && content) URL.revokeObjectURL(content);
          return;
        }
        if (type === "image") pictureUrl.current = content;
        else if (content !== null) cache.current.set(path, { type, content });
        show({ path, type, content, loading: false, error: null });
      } catch (error) {
        if (ticket !== selection.current) return;
        show({ path, type, content: null, loading: false, error: errorText(error) });
      }
    },
    [load, onSelectPath, revokePicture, show],
  );

  const close = useCallback(() => {
    selection.current += 1;
    revokePicture();
    show(CLOSED);
    onSelectPath(null);
  }, [onSelectPath, revokePicture, show]);

  /** Forgets a deleted file or folder: its cached previews, and the preview if it lies inside. */
  const forget = useCallback(
    (deletedPath: string) => {
      for (const key of [...cache.current.keys()]) if (isWithin(key, deletedPath)) cache.current.delete(key);
      if (shownPath.current !== null && isWithin(shownPath.current, deletedPath)) close();
    },
    [close],
  );

  return { preview, select, close, forget };
}
