// The workspace panel's view: the linked folders with their trees, and the preview of the
// selected file. Native work goes through the handlers, which report their own failures.
import { FolderPlus, Plus } from "lucide-react";
import { useCallback, useRef, useState } from "react";

import { confirmDialog } from "../lib/dialogs";
import { createTagLogger } from "../lib/tag-logger";
import { Button } from "../ui/button";
import { cn } from "../ui/cn";
import { EmptyState } from "../ui/empty-state";
import { Spinner } from "../ui/spinner";
import { FolderBlock } from "./folder-block";
import { PreviewPane } from "./preview-pane";
import { TreeScrollerContext } from "./use-row-window";
import { useFilePreview, type ReadResult } from "./use-file-preview";
import { isSamePath, parentPath } from "./workspace-paths";
import type { DirCache, DirEntry, WorkspaceFolder } from "./workspace-types";

const log = createTagLogger("WorkspaceExplorer");

export interface WorkspaceExplorerProps {
  isOpen: boolean;
  folders: WorkspaceFolder[];
  expandedPaths: Record<string, boolean>;
  selectedPath: string | null;
  isLoading: boolean;
  dirCache: DirCache;
  onAddFolder: () => void;
  onRemoveFolder: (id: string) => void;
  onLoadDir: (path: string) => Promise<DirEntry[]>;
  onReadFile: (path: string) => ReadResult;
  onReadFileBase64: (path: string) => ReadResult;
  /** Answers whether the file was created. */
  onCreateFile: (dir: string, name: string, content: string) => Promise<boolean>;
  /** Answers whether the item was deleted. */
  onDeleteItem: (path: string) => Promise<boolean>;
  onToggleExpanded: (path: string) => void;
  onSelectPath: (path: string | null) => void;
}

interface Naming {
  folderPath: string;
  name: string;
}

export function deleteQuestion(entry: Pick<DirEntry, "name" | "is_dir">) {
  return entry.is_dir
    ? { title: "删除文件夹", message: `确定要删除文件夹“${entry.name}”及其中的全部内容吗？此操作无法撤销。` }
    : { title: "删除文件", message: `确定要删除“${entry.name}”吗？此操作无法撤销。` };
}

export function WorkspaceExplorer(props: WorkspaceExplorerProps) {
  const { isOpen, folders, expandedPaths, selectedPath, isLoading, dirCache, onLoadDir, onToggleExpanded } = props;
  const preview = useFilePreview({ readFile: props.onReadFile, readFileBase64: props.onReadFileBase64, onSelectPath: props.onSelectPath });
  const [loadingPaths, setLoadingPaths] = useState<ReadonlySet<string>>(() => new Set());
  const [naming, setNaming] = useState<Naming | null>(null);
  // The trees draw only the rows that meet this box's view.
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);

  const loadShown = useCallback(
    async (path: string) => {
      setLoadingPaths((paths) => new Set(paths).add(path));
      try {
        await onLoadDir(path);
      } finally {
        setLoadingPaths((paths) => {
          const left = new Set(paths);
          left.delete(path);
          return left;
        });
      }
    },
    [onLoadDir],
  );

  const openOrClose = useCallback(
    (path: string) => {
      const wasOpen = expandedPaths[path] === true;
      onToggleExpanded(path);
      if (!wasOpen && dirCache[path] === undefined) void loadShown(path);
    },
    [dirCache, expandedPaths, loadShown, onToggleExpanded],
  );

  const createFile = async () => {
    if (!naming) return;
    const name = naming.name.trim();
    if (name === "") return;
    try {
      const created = await props.onCreateFile(naming.folderPath, name, "");
      if (created) setNaming(null);
      await onLoadDir(naming.folderPath);
    } catch (error) {
      log.error("Create file failed:", error);
    }
  };

  const { onDeleteItem, onLoadDir: reload } = props;
  const { forget } = preview;
  const deleteEntry = useCallback(
    async (entry: DirEntry) => {
      const question = deleteQuestion(entry);
      const confirmed = await confirmDialog(question.message, { title: question.title, confirmText: "删除", variant: "danger" });
      if (!confirmed) return;
      try {
        if (await onDeleteItem(entry.path)) forget(entry.path);
        const parent = parentPath(entry.path);
        if (parent === "") return;
        // The parent is reloaded under the key its listing was cached with (a folder's own path
        // may end in a separator).
        const key = Object.keys(dirCache).find((cached) => isSamePath(cached, parent)) ?? parent;
        await reload(key);
      } catch (error) {
        log.error("Delete failed:", error);
      }
    },
    [dirCache, forget, onDeleteItem, reload],
  );

  // Every row receives these; kept the same functions from render to render so that rows whose
  // own values did not change are not drawn again.
  const rowActions = useRef({ select: preview.select, load: loadShown, remove: deleteEntry });
  rowActions.current = { select: preview.select, load: loadShown, remove: deleteEntry };
  const onSelectRow = useCallback((path: string) => void rowActions.current.select(path), []);
  const onLoadRowChildren = useCallback((path: string) => void rowActions.current.load(path), []);
  const onDeleteRow = useCallback((entry: DirEntry) => void rowActions.current.remove(entry), []);

  if (!isOpen) return null;
  if (folders.length === 0) {
    return (
      <EmptyState
        className="h-full"
        icon={FolderPlus}
        title="添加工作区文件夹"
        description="关联本地文件夹，AI 可以读取内容、生成文件，成为你的智能助手"
        action={<Button onClick={props.onAddFolder}>选择文件夹</Button>}
      />
    );
  }

  const previewing = preview.preview.path !== null;
  return (
    <div className="flex h-full min-h-0 flex-col">
      <header className="flex h-10 shrink-0 items-center justify-between border-b border-border px-3">
        <h2 className="text-sm font-semibold text-foreground">工作区 ({folders.length})</h2>
        <Button variant="ghost" size="icon" className="size-7" title="添加文件夹" aria-label="添加文件夹" onClick={props.onAddFolder}>
          <Plus />
        </Button>
      </header>
      <div ref={setScroller} className={cn("min-h-0 overflow-y-auto py-1", previewing ? "max-h-[45%] shrink-0" : "flex-1")}>
        <TreeScrollerContext.Provider value={scroller}>
          {isLoading ? (
            <div className="flex justify-center py-6">
              <Spinner size="md" />
            </div>
          ) : (
            folders.map((folder) => (
              <FolderBlock
                key={folder.id}
                folder={folder}
                isOpen={expandedPaths[folder.path] === true}
                newFileName={naming?.folderPath === folder.path ? naming.name : null}
                onHeaderClick={() => openOrClose(folder.path)}
                onStartNewFile={() => setNaming({ folderPath: folder.path, name: "" })}
                onNewFileNameChange={(name) => setNaming({ folderPath: folder.path, name })}
                onCreateFile={() => void createFile()}
                onCancelNewFile={() => setNaming(null)}
                onRefresh={() => {
                  if (dirCache[folder.path] !== undefined) void loadShown(folder.path);
                }}
                onRemove={() => props.onRemoveFolder(folder.id)}
                expandedPaths={expandedPaths}
                selectedPath={selectedPath}
                dirCache={dirCache}
                loadingPaths={loadingPaths}
                onToggle={onToggleExpanded}
                onSelect={onSelectRow}
                onLoadChildren={onLoadRowChildren}
                onDelete={onDeleteRow}
              />
            ))
          )}
        </TreeScrollerContext.Provider>
      </div>
      {previewing && <PreviewPane className="flex-1" preview={preview.preview} onClose={preview.close} />}
    </div>
  );
}
