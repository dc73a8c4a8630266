// The images (saved agent sessions, that is conversations) of one container and the requests that
// change them. A reply that carries `error` fails its operation with that text.
import { useCallback, useEffect, useRef, useState } from "react";

import { lazyLogger } from "./logger";
import type { AgentEvent, ImageConfig, ImageRecord, RemoteClient } from "./types";

const log = lazyLogger("ui/useImages");

const DEFAULT_CONTAINER = "default";

export interface UseImagesOptions {
  containerId?: string;
  autoLoad?: boolean;
  onRun?: (imageId: string, agentId: string, reused: boolean) => void;
  onImagesChange?: (images: ImageRecord[]) => void;
}

export interface UseImagesResult {
  images: ImageRecord[];
  isLoading: boolean;
  error: Error | null;
  refresh: () => Promise<void>;
  createImage: (config?: ImageConfig) => Promise<ImageRecord>;
  forkImage: (sourceImageId: string, config?: ImageConfig) => Promise<{ record: ImageRecord; copiedMessageCount: number }>;
  runImage: (imageId: string) => Promise<{ agentId: string; reused: boolean }>;
  stopImage: (imageId: string) => Promise<void>;
  updateImage: (imageId: string, updates: Record<string, unknown>) => Promise<ImageRecord>;
  deleteImage: (imageId: string) => Promise<void>;
}

type ReplyData = Record<string, unknown>;

function asError(failure: unknown): Error {
  return failure instanceof Error ? failure : new Error(String(failure));
}

function replyData(reply: AgentEvent): ReplyData {
  const data = reply.data ?? {};
  if (data.error) throw new Error(String(data.error));
  return data;
}

function isRecord(value: unknown): value is ImageRecord {
  return typeof value === "object" && value !== null;
}

export function useImages(client: RemoteClient | null | undefined, options: UseImagesOptions = {}): UseImagesResult {
  const { containerId, autoLoad = true } = options;
  const [images, setImagesState] = useState<ImageRecord[]>([]);
  const [isLoading, setIsLoading] = useState(false);
  const [error, setError] = useState<Error | null>(null);

  // The newest list, so that the change callback gets the list it caused even before React renders.
  const current = useRef<ImageRecord[]>([]);
  const callbacks = useRef(options);
  callbacks.current = options;

  const setImages = useCallback((next: ImageRecord[]) => {
    current.current = next;
    setImagesState(next);
  }, []);

  // Runs one request-backed operation: loading flag, error state and log lines around `body`.
  const perform = useCallback(
    async <T>(failureText: string, body: (client: RemoteClient) => Promise<T>): Promise<T> => {
      if (!client) throw new Error("Veyra not available");
      setIsLoading(true);
      setError(null);
      try {
        return await body(client);
      } catch (failure) {
        const reason = asError(failure);
        setError(reason);
        log.error(failureText, { message: reason.message });
        throw reason;
      } finally {
        setIsLoading(false);
      }
    },
    [client],
  );

  const container = containerId || DEFAULT_CONTAINER;

  const refresh = useCallback(async () => {
    if (!client) return;
    try {
      await perform("Failed to load images", async (veyra) => {
        const data = replyData(await veyra.request("image_list_request", { containerId }));
        const records = Array.isArray(data.records) ? (data.records as ImageRecord[]) : [];
        setImages(records);
        callbacks.current.onImagesChange?.(records);
        log.debug("Loaded images", { containerId, count: records.length });
      });
    } catch {
      // Kept in `error`; a failed list load is not thrown to the caller.
    }
  }, [client, containerId, perform, setImages]);

  const createImage = useCallback(
    (config: ImageConfig = {}) =>
      perform("Failed to create image", async (veyra) => {
        const data = replyData(await veyra.request("image_create_request", { containerId: container, config }));
        if (!isRecord(data.record)) throw new Error("No image record returned");
        const record = data.record;
        const next = [record, ...current.current];
        setImages(next);
        callbacks.current.onImagesChange?.(next);
        log.info("Created image", { imageId: record.imageId });
        return record;
      }),
    [container, perform, setImages],
  );

  const forkImage = useCallback(
    (sourceImageId: string, config: ImageConfig = {}) =>
      perform("Failed to fork image", async (veyra) => {
        const data = replyData(
          await veyra.request("image_fork_request", { sourceImageId, containerId: container, config }),
        );
        if (!isRecord(data.record)) throw new Error("No image record returned from fork");
        const record = data.record;
        const copiedMessageCount = typeof data.copiedMessageCount === "number" ? data.copiedMessageCount : 0;
        const next = [record, ...current.current];
        setImages(next);
        callbacks.current.onImagesChange?.(next);
        log.info("Forked image", { sourceImageId, imageId: record.imageId, copiedMessageCount });
        return { record, copiedMessageCount };
      }),
    [container, perform, setImages],
  );

  const runImage = useCallback(
    (imageId: string) =>
      perform("Failed to run image", async (veyra) => {
        const data = replyData(await veyra.request("image_run_request", { imageId }));
        if (typeof data.agentId !== "string" || data.agentId === "") throw new Error("Invalid run response");
        const agentId = data.agentId;
        const reused = data.reused === true;
        setImages(current.current.map((image) => (image.imageId === imageId ? { ...image, online: true, agentId } : image)));
        callbacks.current.onRun?.(imageId, agentId, reused);
        log.info("Image running", { imageId, agentId, reused });
        return { agentId, reused };
      }),
    [perform, setImages],
  );

  const stopImage = useCallback(
    (imageId: string) =>
      perform("Failed to stop image", async (veyra) => {
        replyData(await veyra.request("image_stop_request", { imageId }));
        setImages(
          current.current.map((image) => {
            if (image.imageId !== imageId) return image;
            const { agentId: _gone, ...rest } = image;
            return { ...rest, online: false };
          }),
        );
        log.info("Image stopped", { imageId });
      }),
    [perform, setImages],
  );

  const updateImage = useCallback(
    (imageId: string, updates: Record<string, unknown>) =>
      perform("Failed to update image", async (veyra) => {
        const data = replyData(await veyra.request("image_update_request", { imageId, updates }));
        if (!isRecord(data.record)) throw new Error("No image record returned");
        const record = data.record;
        setImages(current.current.map((image) => (image.imageId === imageId ? record : image)));
        log.info("Image updated", { imageId });
        return record;
      }),
    [perform, setImages],
  );

  const deleteImage = useCallback(
    (imageId: string) =>
      perform("Failed to delete image", async (veyra) => {
        replyData(await veyra.request("image_delete_request", { imageId }));
        const next = current.current.filter((image) => image.imageId !== imageId);
        setImages(next);
        callbacks.current.onImagesChange?.(next);
        log.info("Deleted image", { imageId });
      }),
    [perform, setImages],
  );

  // `refresh` changes exactly when the client or the container does; the flag alone loads nothing.
  const autoLoadRef = useRef(autoLoad);
  autoLoadRef.current = autoLoad;
  useEffect(() => {
    if (autoLoadRef.current && client) void refresh();
  }, [client, refresh]);

  return { images, isLoading, error, refresh, createImage, forkImage, runImage, stopImage, updateImage, deleteImage };
}
