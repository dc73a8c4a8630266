// The open part of a tree as one list of fixed-height rows, in the order they show: each entry,
// and below an open directory whose listing is cached, its children (or the empty-folder line).
import type { DirCache, DirEntry } from "./workspace-types";

export type TreeRow =
  | { kind: "entry"; key: string; entry: DirEntry; depth: number; level: number; setSize: number; posInSet: number }
  | { kind: "empty"; key: string; depth: number };

export interface TreeShape {
  expandedPaths: Record<string, boolean>;
  dirCache: DirCache;
  loadingPaths: ReadonlySet<string>;
}

export function flattenTree(entries: DirEntry[], rootDepth: number, shape: TreeShape): TreeRow[] {
  const rows: TreeRow[] = [];
  const add = (listing: DirEntry[], depth: number) => {
    listing.forEach((entry, index) => {
      rows.push({ kind: "entry", key: entry.path, entry, depth, level: depth - rootDepth + 1, setSize: listing.length, posInSet: index + 1 });
      if (!entry.is_dir || shape.expandedPaths[entry.path] !== true) return;
      const children = shape.dirCache[entry.path];
      if (children === undefined) return;
      if (children.length === 0) {
        if (!shape.loadingPaths.has(entry.path)) rows.push({ kind: "empty", key: `${entry.path}\u0000empty`, depth: depth + 1 });
        return;
      }
      add(children, depth + 1);
    });
  };
  add(entries, rootDepth);
  return rows;
}
