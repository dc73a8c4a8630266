// A file dragged out of the workspace panel. The panel draws its own drag and reports it with
// document events; the view takes the file only when the release point is inside it.
import { createTagLogger } from "../../lib/tag-logger";
import type { WorkspaceFile } from "./workspace-listing";

const log = createTagLogger("Chat");

export interface WorkspaceDragDetail {
  path?: string;
  name?: string;
  isImage?: boolean;
  x?: number;
  y?: number;
}

export type ReadBase64 = (filePath: string) => Promise<string>;

const IMAGE_TYPES: Readonly<Record<string, string>> = { jpg: "image/jpeg", jpeg: "image/jpeg", gif: "image/gif", webp: "image/webp" };

export function workspaceImageType(name: string): string {
  const dot = name.lastIndexOf(".");
  const extension = dot >= 0 ? name.slice(dot + 1).toLowerCase() : "";
  return IMAGE_TYPES[extension] ?? "image/png";
}

export function dropIsInside(box: Pick<DOMRect, "left" | "right" | "top" | "bottom">, detail: WorkspaceDragDetail): boolean {
  const { x, y } = detail;
  if (typeof x !== "number" || typeof y !== "number") return false;
  return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

// The file to attach; a picture is read now so it can be previewed and sent. None when the
// detail names no file or the picture cannot be read.
export async function workspaceFileOf(detail: WorkspaceDragDetail, readBase64: ReadBase64): Promise<WorkspaceFile | null> {
  const { path, name } = detail;
  if (!path || !name) return null;
  if (!detail.isImage) return { path, name };
  try {
    const base64 = await readBase64(path);
    return { path, name, dataUrl: `data:${workspaceImageType(name)};base64,${base64}` };
  } catch (error) {
    log.error("Failed to read workspace image:", error);
    return null;
  }
}
