// The "工作区" dock tab: the workspace hook wired to the explorer, every outcome reported as a
// toast of the panel's own. The handlers never throw; a failure answers a fallback value.
import { useCallback, useEffect } from "react";

import { errorText } from "../lib/error-text";
import { ToastContainer } from "../ui/toast-container";
import { useToast } from "../ui/use-toast";
import { useWorkspace } from "./use-workspace";
import { WorkspaceExplorer } from "./workspace-explorer";
import { childPath, lastComponent, parentPath } from "./workspace-paths";
import type { DirEntry } from "./workspace-types";

export interface WorkspacePanelProps {
  isActive: boolean;
  onClose: () => void;
}

export function WorkspacePanel({ isActive }: WorkspacePanelProps) {
  const workspace = useWorkspace();
  const { toasts, showToast, dismissToast } = useToast();
  const { loadFolders, restoreExpandedDirs, pickAndAddFolder, removeFolder, listDir, readFile, readFileBase64, writeFile, deleteItem } = workspace;

  useEffect(() => {
    if (!isActive) return;
    void loadFolders();
    void restoreExpandedDirs();
  }, [isActive, loadFolders, restoreExpandedDirs]);

  const onAddFolder = useCallback(async () => {
    try {
      const folder = await pickAndAddFolder();
      if (folder) showToast(`已添加工作区: ${folder.name}`, "info");
    } catch (error) {
      showToast(errorText(error) || "添加文件夹失败", "error");
    }
  }, [pickAndAddFolder, showToast]);

  const onRemoveFolder = useCallback(
    async (id: string) => {
      try {
        await removeFolder(id);
        showToast("已移除工作区", "info");
      } catch (error) {
        showToast(errorText(error) || "移除失败", "error");
      }
    },
    [removeFolder, showToast],
  );

  const onLoadDir = useCallback(
    async (path: string): Promise<DirEntry[]> => {
      try {
        return await listDir(path);
      } catch (error) {
        showToast(`读取目录失败: ${errorText(error)}`, "error");
        return [];
      }
    },
    [listDir, showToast],
  );

  const readReported = useCallback(
    async (read: (path: string) => Promise<string>, path: string): Promise<string | null> => {
      try {
        return await read(path);
      } catch (error) {
        showToast(`读取文件失败: ${errorText(error)}`, "error");
        return null;
      }
    },
    [showToast],
  );
  const onReadFile = useCallback((path: string) => readReported(readFile, path), [readFile, readReported]);
  const onReadFileBase64 = useCallback((path: string) => readReported(readFileBase64, path), [readFileBase64, readReported]);

  // Writing replaces a file whole, so a name already taken is refused rather than emptied.
  const onCreateFile = useCallback(
    async (dir: string, name: string, content: string): Promise<boolean> => {
      const path = childPath(dir, name);
      try {
        const siblings = await listDir(parentPath(path)).catch((): DirEntry[] => []);
        if (siblings.some((entry) => entry.name === lastComponent(path))) {
          showToast(`创建文件失败: 已存在同名文件或文件夹“${name}”`, "error");
          return false;
        }
        await writeFile(path, content);
        showToast(`已创建: ${name}`, "info");
        return true;
      } catch (error) {
        showToast(`创建文件失败: ${errorText(error)}`, "error");
        return false;
      }
    },
    [listDir, showToast, writeFile],
  );

  const onDeleteItem = useCallback(
    async (path: string): Promise<boolean> => {
      try {
        await deleteItem(path);
        showToast("已删除", "info");
        return true;
      } catch (error) {
        showToast(`删除失败: ${errorText(error)}`, "error");
        return false;
      }
    },
    [deleteItem, showToast],
  );

  return (
    <>
      <WorkspaceExplorer
        isOpen={isActive}
        folders={workspace.folders}
        expandedPaths={workspace.expandedPaths}
        selectedPath={workspace.selectedPath}
        isLoading={workspace.isLoading}
        dirCache={workspace.dirCache}
        onAddFolder={() => void onAddFolder()}
        onRemoveFolder={(id) => void onRemoveFolder(id)}
        onLoadDir={onLoadDir}
        onReadFile={onReadFile}
        onReadFileBase64={onReadFileBase64}
        onCreateFile={onCreateFile}
        onDeleteItem={onDeleteItem}
        onToggleExpanded={workspace.toggleExpanded}
        onSelectPath={workspace.setSelectedPath}
      />
      <ToastContainer toasts={toasts} onDismiss={dismissToast} position="bottom-center" contained />
    </>
  );
}
