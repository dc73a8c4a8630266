import { FileTreeRow, rowStateOf } from "./file-tree-row";
import type { DirCache, DirEntry } from "./workspace-types";

export interface FileTreeProps {
  entries: DirEntry[];
  expandedPaths: Record<string, boolean>;
  selectedPath: string | null;
  dirCache: DirCache;
  loadingPaths: ReadonlySet<string>;
  onToggle: (path: string) => void;
  onSelect: (path: string) => void;
  onLoadChildren: (path: string) => void;
  onDelete?: (entry: DirEntry) => void;
  rootDepth?: number;
}

/** The entries of one directory as rows, open directories with their children. */
export function FileTree({ entries, rootDepth = 0, expandedPaths, selectedPath, dirCache, loadingPaths, ...handlers }: FileTreeProps) {
  return (
    <div role="tree">
      {entries.map((entry) => (
        <FileTreeRow
          key={entry.path}
          entry={entry}
          depth={rootDepth}
          {...rowStateOf(entry, { expandedPaths, selectedPath, dirCache, loadingPaths })}
          {...handlers}
        />
      ))}
    </div>
  );
}
