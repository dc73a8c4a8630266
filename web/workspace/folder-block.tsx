// One linked folder: its header with the folder's actions, the row for naming a new file, and
// its tree when open.
import { ChevronDown, ChevronRight, FilePlus, Folder, FolderMinus, RefreshCw } from "lucide-react";
import { useEffect, useRef, type KeyboardEvent, type ReactNode } from "react";

import { Button } from "../ui/button";
import { FileTree, type FileTreeProps } from "./file-tree";
import type { WorkspaceFolder } from "./workspace-types";

type TreeProps = Omit<FileTreeProps, "entries" | "rootDepth">;

export interface FolderBlockProps extends TreeProps {
  folder: WorkspaceFolder;
  isOpen: boolean;
  /** The name being typed for a new file in this folder; null while no name row is open. */
  newFileName: string | null;
  onHeaderClick: () => void;
  onStartNewFile: () => void;
  onNewFileNameChange: (name: string) => void;
  onCreateFile: () => void;
  onCancelNewFile: () => void;
  onRefresh: () => void;
  onRemove: () => void;
}

function Action({ title, onClick, children }: { title: string; onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      onClick={(event) => {
        event.stopPropagation();
        onClick();
      }}
      className="rounded p-1 text-muted-foreground hover:bg-accent hover:text-foreground [&_svg]:size-3.5"
    >
      {children}
    </button>
  );
}

function NewFileRow({ name, onChange, onCreate, onCancel }: { name: string; onChange: (name: string) => void; onCreate: () => void; onCancel: () => void }) {
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => input.current?.focus(), []);
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Enter") onCreate();
    else if (event.key === "Escape") onCancel();
  };
  return (
    <div className="flex items-center gap-1.5 px-2 py-1.5">
      <input
        ref={input}
        value={name}
        placeholder="文件名..."
        onChange={(event) => onChange(event.target.value)}
        onKeyDown={onKeyDown}
        className="h-7 min-w-0 flex-1 rounded-md border border-input bg-background px-2 text-sm outline-none focus:ring-2 focus:ring-ring"
      />
      <Button size="sm" className="h-7" onClick={onCreate}>
        创建
      </Button>
      <Button size="sm" variant="ghost" className="h-7" onClick={onCancel}>
        取消
      </Button>
    </div>
  );
}

export function FolderBlock({
  folder,
  isOpen,
  newFileName,
  onHeaderClick,
  onStartNewFile,
  onNewFileNameChange,
  onCreateFile,
  onCancelNewFile,
  onRefresh,
  onRemove,
  ...tree
}: FolderBlockProps) {
  const entries = tree.dirCache[folder.path];
  return (
    <div data-folder={folder.path}>
      <div className="group flex items-center pr-1 hover:bg-accent">
        <button
          type="button"
          onClick={onHeaderClick}
          aria-expanded={isOpen}
          className="flex h-8 min-w-0 flex-1 items-center gap-1.5 pl-2 text-left text-sm font-medium text-foreground"
        >
          {isOpen ? <ChevronDown aria-hidden className="size-3.5 shrink-0" /> : <ChevronRight aria-hidden className="size-3.5 shrink-0" />}
          <Folder aria-hidden className="size-4 shrink-0 text-warning" />
          <span className="truncate" title={folder.path}>
            {folder.name}
          </span>
        </button>
        <div className="hidden items-center group-focus-within:flex group-hover:flex">
          <Action title="新建文件" onClick={onStartNewFile}>
            <FilePlus />
          </Action>
          <Action title="刷新" onClick={onRefresh}>
            <RefreshCw />
          </Action>
          <Action title="移除工作区" onClick={onRemove}>
            <FolderMinus />
          </Action>
        </div>
      </div>
      {newFileName !== null && (
        <NewFileRow name={newFileName} onChange={onNewFileNameChange} onCreate={onCreateFile} onCancel={onCancelNewFile} />
      )}
      {isOpen && entries !== undefined && <FileTree entries={entries} rootDepth={1} {...tree} />}
    </div>
  );
}
