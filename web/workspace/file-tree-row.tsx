// One entry of the tree and, when it is an open directory, its children from the listing cache.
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
  isExpanded: boolean;
  isSelected: boolean;
  childrenLoading: boolean;
  // The directory's listing is in the cache (opening it then loads nothing).
  childrenCached: boolean;
  onToggle: (path: string) => void;
  onSelect: (path: string) => void;
  onLoadChildren: (path: string) => void;
  onDelete?: (entry: DirEntry) => void;
  // What the children of an open directory are drawn from; rows that show no children get the
  // values of `closedTree`, so a change elsewhere in the tree does not render them again.
  expandedPaths: Record<string, boolean>;
  dirCache: DirCache;
  selectedPath: string | null;
  loadingPaths: ReadonlySet<string>;
}

type TreeState = Pick<FileTreeRowProps, "expandedPaths" | "dirCache" | "selectedPath" | "loadingPaths">;

const closedTree: TreeState = { expandedPaths: {}, dirCache: {}, selectedPath: null, loadingPaths: new Set() };

// The row props of one entry of a directory drawn from `tree`.
export function rowStateOf(entry: DirEntry, tree: TreeState) {
  const isExpanded = tree.expandedPaths[entry.path] === true;
  return {
    isExpanded,
    isSelected: entry.path === tree.selectedPath,
    childrenLoading: tree.loadingPaths.has(entry.path),
    childrenCached: tree.dirCache[entry.path] !== undefined,
    ...(entry.is_dir && isExpanded ? tree : closedTree),
  };
}

// Named apart from the memoised export: the children below must be drawn by the memoised row,
// not by this function, or every row of an open folder renders again on each change.
function FileTreeRowView({
  entry,
  depth,
  isExpanded,
  isSelected,
  childrenLoading,
  childrenCached,
  onToggle,
  onSelect,
  onLoadChildren,
  onDelete,
  expandedPaths,
  dirCache,
  selectedPath,
  loadingPaths,
}: FileTreeRowProps) {
  const drag = useFileDragSource(entry);
  const children = dirCache[entry.path];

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
    <>
      <div
        role="treeitem"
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
      {entry.is_dir && isExpanded && children !== undefined && (
        <div role="group">
          {children.length === 0 && !childrenLoading ? (
            <div className="h-7 py-1 text-xs italic text-muted-foreground" style={{ paddingLeft: indentOf(depth + 1) }}>
              空目录
            </div>
          ) : (
            children.map((child) => (
              <FileTreeRow
                key={child.path}
                entry={child}
                depth={depth + 1}
                {...rowStateOf(child, { expandedPaths, dirCache, selectedPath, loadingPaths })}
                onToggle={onToggle}
                onSelect={onSelect}
                onLoadChildren={onLoadChildren}
                onDelete={onDelete}
              />
            ))
          )}
        </div>
      )}
    </>
  );
}

export const FileTreeRow = memo(FileTreeRowView);
