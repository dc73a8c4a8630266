// One entry of the tree as one row; the tree lays the rows of open directories out below it.
import { ChevronDown, ChevronRight, Folder, FolderOpen, Trash2 } from "lucide-react";
import { memo, type MouseEvent } from "react";

import { cn } from "../ui/cn";
import { Spinner } from "../ui/spinner";
import { FileIcon } from "./file-icon";
import { formatFileSize } from "./format-file-size";
import { useFileDragSource } from "./use-file-drag-source";
import type { DirCache, DirEntry } from "./workspace-types";

const INDENT_PX = 16;
const BASE_PADDING_PX = 8;

export const indentOf = (depth: number) => depth * INDENT_PX + BASE_PADDING_PX;

export interface FileTreeRowProps {
  entry: DirEntry;
  depth: number;
  // Where the row stands in the tree, for assistive technology: with rows left undrawn the
  // nesting and the counts cannot be read from the DOM.
  level: number;
  setSize: number;
  posInSet: number;
  isExpanded: boolean;
  isSelected: boolean;
  childrenLoading: boolean;
  // The directory's listing is in the cache (opening it then loads nothing).
  childrenCached: boolean;
  onToggle: (path: string) => void;
  onSelect: (path: string) => void;
  onLoadChildren: (path: string) => void;
  onDelete?: (entry: DirEntry) => void;
}

interface TreeState {
  expandedPaths: Record<string, boolean>;
  dirCache: DirCache;
  selectedPath: string | null;
  loadingPaths: ReadonlySet<string>;
}

// The row props of one entry drawn from `tree`: plain values, so a row whose own values did not
// change is not drawn again.
export function rowStateOf(entry: DirEntry, tree: TreeState) {
  return {
    isExpanded: tree.expandedPaths[entry.path] === true,
    isSelected: entry.path === tree.selectedPath,
    childrenLoading: tree.loadingPaths.has(entry.path),
    childrenCached: tree.dirCache[entry.path] !== undefined,
  };
}

function FileTreeRowView({
  entry,
  depth,
  level,
  setSize,
  posInSet,
  isExpanded,
  isSelected,
  childrenLoading,
  childrenCached,
  onToggle,
  onSelect,
  onLoadChildren,
  onDelete,
}: FileTreeRowProps) {
  const drag = useFileDragSource(entry);

  const onClick = () => {
    if (drag.isClickAfterDrag()) return;
    if (!entry.is_dir) {
      onSelect(entry.path);
      return;
    }
    onToggle(entry.path);
    if (!isExpanded && !childrenCached) onLoadChildren(entry.path);
  };
  const onDeleteClick = (event: MouseEvent) => {
    event.stopPropagation();
    onDelete?.(entry);
  };

  return (
    <div
      role="treeitem"
      aria-level={level}
      aria-setsize={setSize}
      aria-posinset={posInSet}
      aria-expanded={entry.is_dir ? isExpanded : undefined}
      aria-selected={isSelected}
      data-path={entry.path}
      onClick={onClick}
      onMouseDown={drag.onMouseDown}
      style={{ paddingLeft: indentOf(depth) }}
      className={cn(
        "group flex h-7 cursor-pointer select-none items-center gap-1.5 pr-2 text-sm text-foreground [contain-intrinsic-size:auto_28px] [content-visibility:auto] hover:bg-accent",
        isSelected && "bg-primary/10 text-primary hover:bg-primary/15",
      )}
    >
      <span className="flex size-4 shrink-0 items-center justify-center text-muted-foreground">
        {entry.is_dir &&
          (childrenLoading ? (
            <Spinner className="size-3.5" />
          ) : isExpanded ? (
            <ChevronDown aria-hidden className="size-3.5" />
          ) : (
            <ChevronRight aria-hidden className="size-3.5" />
          ))}
      </span>
      {entry.is_dir ? (
        isExpanded ? (
          <FolderOpen aria-hidden className="size-4 shrink-0 text-warning" />
        ) : (
          <Folder aria-hidden className="size-4 shrink-0 text-warning" />
        )
      ) : (
        <FileIcon name={entry.name} />
      )}
      <span className="min-w-0 flex-1 truncate">{entry.name}</span>
      {!entry.is_dir && entry.size > 0 && (
        <span className="shrink-0 text-xs text-muted-foreground">{formatFileSize(entry.size)}</span>
      )}
      {onDelete && (
        <button
          type="button"
          title="删除"
          aria-label="删除"
          onClick={onDeleteClick}
          onMouseDown={(event) => event.stopPropagation()}
          className="hidden shrink-0 rounded p-0.5 text-muted-foreground hover:bg-danger-soft hover:text-danger group-focus-within:block group-hover:block"
        >
          <Trash2 aria-hidden className="size-3.5" />
        </button>
      )}
    </div>
  );
}

export const FileTreeRow = memo(FileTreeRowView);
