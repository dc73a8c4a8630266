// Attached files are written into the conversation's work folder of the agent server, so that the
// agent reads them from disk: <home>/.veyra/containers/<container>/workdirs/<imageId>/uploads.
// Where that cannot be done the file travels inline as base-64 instead.
import { invoke, isDesktopShell } from "../../lib/shell";
import { useUserStore } from "../../lib/stores/user-store";
import { fileToBase64 } from "./file-base64";
import { uploadFileName, type UploadNameSource } from "./upload-name";

// The shell's number for the home folder in its path service.
const HOME_DIRECTORY = 21;

export type SavedUpload = { saved: true; reference: string } | { saved: false; base64: string };

// A name that stays one folder below its parent: not empty, no separator or NUL, not "." or "..".
export function isPlainFolderName(name: string): boolean {
  return name !== "" && name !== "." && name !== ".." && !/[/\\\u0000]/.test(name);
}

// The given container, else the signed-in user's name, else "default".
export function uploadContainer(containerId: string | null | undefined): string {
  return containerId || useUserStore.getState().name || "default";
}

async function homeFolder(): Promise<string> {
  const home = await invoke<string>("plugin:path|resolve_directory", { directory: HOME_DIRECTORY });
  if (typeof home !== "string" || home === "") throw new Error("no home folder");
  return home.replace(/\/+$/, "");
}

async function inline(file: File): Promise<SavedUpload> {
  return { saved: false, base64: await fileToBase64(file) };
}

export async function saveUpload(
  file: File,
  imageId: string,
  containerId: string | null | undefined,
  names: UploadNameSource = {},
): Promise<SavedUpload> {
  if (!isDesktopShell()) {
    console.log("[File] Web environment, using base64 fallback");
    return inline(file);
  }
  try {
    const container = uploadContainer(containerId);
    // Both come from outside the pane; as path pieces they must not climb out of the work folder.
    if (!isPlainFolderName(container)) throw new Error(`unusable container name: ${JSON.stringify(container)}`);
    if (!isPlainFolderName(imageId)) throw new Error(`unusable conversation id: ${JSON.stringify(imageId)}`);
    const name = uploadFileName(file.name, names);
    const savePath = `${await homeFolder()}/.veyra/containers/${container}/workdirs/${imageId}/uploads/${name}`;
    // The native command makes the missing folders itself.
    const fileData = Array.from(new Uint8Array(await file.arrayBuffer()));
    await invoke("save_file_to_local", { fileData, savePath });
    const reference = `uploads/${name}`;
    console.log(`[File] Saved to workdir: ${reference}`);
    return { saved: true, reference };
  } catch (error) {
    console.error("[File] Failed to save to workdir:", error);
    return inline(file);
  }
}

// "uploads/<name>" relative to the session's work folder, or the file's base-64 content.
export async function saveUploadToWorkdir(file: File, imageId: string, containerId?: string | null): Promise<string> {
  const saved = await saveUpload(file, imageId, containerId);
  return saved.saved ? saved.reference : saved.base64;
}
