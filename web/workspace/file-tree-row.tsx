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
  onToggle: (path: string) => void;
  onSelect: (path: string) => void;
  onLoadChildren: (path: string) => void;
  onDelete?: (entry: DirEntry) => void;
  expandedPaths: Record<string, boolean>;
  dirCache: DirCache;
  selectedPath: string | null;
  loadingPaths: ReadonlySet<string>;
}

export const FileTreeRow = memo(function FileTreeRow({
  entry,
  depth,
  isExpanded,
  isSelected,
  childrenLoading,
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
    if (!isExpanded && children === undefined) onLoadChildren(entry.path);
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
          "group flex h-7 cursor-pointer select-none items-center gap-1.5 pr-2 text-sm text-foreground hover:bg-accent",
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
                isExpanded={expandedPaths[child.path] === true}
                isSelected={child.path === selectedPath}
                childrenLoading={loadingPaths.has(child.path)}
                onToggle={onToggle}
                onSelect={onSelect}
                onLoadChildren={onLoadChildren}
                onDelete={onDelete}
                expandedPaths={expandedPaths}
                dirCache={dirCache}
                selectedPath={selectedPath}
                loadingPaths={loadingPaths}
              />
            ))
          )}
        </div>
      )}
    </>
  );
});
