// The workspace panel's way to the native workspace commands, and the listings read so far
// (kept while the panel is mounted). Outside the desktop shell nothing is called and each
// operation answers its empty value. Failures are logged and thrown on to the caller.
import { useCallback, useMemo, useRef, useState } from "react";

import { invoke, isDesktopShell } from "../lib/shell";
import { createTagLogger } from "../lib/tag-logger";
import { afterFolderRemoved, afterItemDeleted } from "./listing-cache";
import { lastComponent } from "./workspace-paths";
import { useWorkspaceStore } from "./workspace-store";
import type { DirCache, DirEntry, WorkspaceFolder } from "./workspace-types";

const log = createTagLogger("useWorkspace");

/** The name a picked folder is linked under: its last component, "workspace" for the root. */
export function folderNameOf(path: string): string {
  return lastComponent(path) || "workspace";
}

async function logged<T>(failure: string, call: () => Promise<T>): Promise<T> {
  try {
    return await call();
  } catch (error) {
    log.error(failure, error);
    throw error;
  }
}

export function useWorkspace() {
  const folders = useWorkspaceStore((state) => state.folders);
  const expandedPaths = useWorkspaceStore((state) => state.expandedPaths);
  const selectedPath = useWorkspaceStore((state) => state.selectedPath);
  const isLoading = useWorkspaceStore((state) => state.isLoading);
  const toggleExpanded = useWorkspaceStore((state) => state.toggleExpanded);
  const setSelectedPath = useWorkspaceStore((state) => state.setSelectedPath);
  const [dirCache, setDirCache] = useState<DirCache>({});
  const restoring = useRef(false);

  const loadFolders = useCallback(async () => {
    if (!isDesktopShell()) return;
    const store = useWorkspaceStore.getState();
    store.setIsLoading(true);
    try {
      store.setFolders(await invoke<WorkspaceFolder[]>("get_workspace_folders"));
    } catch (error) {
      log.error("Failed to load folders:", error);
    } finally {
      useWorkspaceStore.getState().setIsLoading(false);
    }
  }, []);

  const pickAndAddFolder = useCallback(async (): Promise<WorkspaceFolder | null> => {
    if (!isDesktopShell()) return null;
    return logged("Failed to add folder:", async () => {
      const path = await invoke<string | null>("pick_folder");
      if (path === null) return null;
      const folder = await invoke<WorkspaceFolder>("add_workspace_folder", { path, name: folderNameOf(path) });
      useWorkspaceStore.getState().addFolder(folder);
      return folder;
    });
  }, []);

  const removeFolder = useCallback(async (id: string) => {
    if (!isDesktopShell()) return;
    const removed = useWorkspaceStore.getState().folders.find((folder) => folder.id === id);
    await logged("Failed to remove folder:", () => invoke("remove_workspace_folder", { id }));
    useWorkspaceStore.getState().removeFolder(id);
    if (removed) setDirCache((cache) => afterFolderRemoved(cache, removed.path));
  }, []);

  const loadListing = useCallback(async (dirPath: string): Promise<DirEntry[]> => {
    const entries = await invoke<DirEntry[]>("list_directory", { dirPath });
    setDirCache((cache) => ({ ...cache, [dirPath]: entries }));
    return entries;
  }, []);

  const listDir = useCallback(async (dirPath: string): Promise<DirEntry[]> => {
    if (!isDesktopShell()) return [];
    return logged("Failed to list directory:", () => loadListing(dirPath));
  }, [loadListing]);

  const readFile = useCallback(async (filePath: string): Promise<string> => {
    if (!isDesktopShell()) return "";
    return logged("Failed to read file:", () => invoke<string>("read_workspace_file", { filePath }));
  }, []);

  const readFileBase64 = useCallback(async (filePath: string): Promise<string> => {
    if (!isDesktopShell()) return "";
    return logged("Failed to read file as base64:", () => invoke<string>("read_workspace_file_base64", { filePath }));
  }, []);

  const writeFile = useCallback(async (filePath: string, content: string) => {
    if (!isDesktopShell()) return;
    await logged("Failed to write file:", () => invoke("write_workspace_file", { filePath, content }));
  }, []);

  const createDirectory = useCallback(async (dirPath: string) => {
    if (!isDesktopShell()) return;
    await logged("Failed to create directory:", () => invoke("create_workspace_directory", { dirPath }));
  }, []);

  const deleteItem = useCallback(async (itemPath: string) => {
    if (!isDesktopShell()) return;
    await logged("Failed to delete item:", () => invoke("delete_workspace_item", { itemPath }));
    setDirCache((cache) => afterItemDeleted(cache, itemPath));
  }, []);

  // Reopens what was open before a reload; one run at a time. A path that cannot be listed any
  // more simply shows nothing under it.
  const restoreExpandedDirs = useCallback(async () => {
    if (!isDesktopShell() || restoring.current) return;
    restoring.current = true;
    try {
      const open = Object.entries(useWorkspaceStore.getState().expandedPaths).filter(([, isOpen]) => isOpen);
      await Promise.allSettled(open.map(([path]) => loadListing(path)));
    } finally {
      restoring.current = false;
    }
  }, [loadListing]);

  return useMemo(
    () => ({
      folders,
      expandedPaths,
      selectedPath,
      isLoading,
      dirCache,
      toggleExpanded,
      setSelectedPath,
      loadFolders,
      pickAndAddFolder,
      removeFolder,
      listDir,
      readFile,
      readFileBase64,
      writeFile,
      createDirectory,
      deleteItem,
      restoreExpandedDirs,
    }),
    [folders, expandedPaths, selectedPath, isLoading, dirCache, toggleExpanded, setSelectedPath, loadFolders, pickAndAddFolder, removeFolder, listDir, readFile, readFileBase64, writeFile, createDirectory, deleteItem, restoreExpandedDirs],
  );
}

export type Workspace = ReturnType<typeof useWorkspace>;
