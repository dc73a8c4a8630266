// What happens to the cached listings when folders go away. Paths compare by whole components:
// removing /a/ws leaves /a/ws2 alone, and deleting /a/ws/x/y forgets /a/ws/x/y and what lies
// below it, while its parent only loses that one entry until its listing is read again.
import type { DirCache } from "./workspace-types";
import { isSamePath, isWithin, parentPath } from "./workspace-paths";

function without(cache: DirCache, drop: (key: string) => boolean): DirCache {
  return Object.fromEntries(Object.entries(cache).filter(([key]) => !drop(key)));
}

/** The cache once the linked folder at `folderPath` is gone. */
export function afterFolderRemoved(cache: DirCache, folderPath: string): DirCache {
  return without(cache, (key) => isWithin(key, folderPath));
}

/** The cache once `itemPath` (a file, or a folder with everything in it) is deleted. */
export function afterItemDeleted(cache: DirCache, itemPath: string): DirCache {
  const parent = parentPath(itemPath);
  const kept = without(cache, (key) => isWithin(key, itemPath));
  for (const [key, entries] of Object.entries(kept)) {
    if (parent !== "" && isSamePath(key, parent)) kept[key] = entries.filter((entry) => !isSamePath(entry.path, itemPath));
  }
  return kept;
}

/** The open-state map once the linked folder at `folderPath` is gone. */
export function expandedAfterFolderRemoved(expanded: Record<string, boolean>, folderPath: string): Record<string, boolean> {
  return Object.fromEntries(Object.entries(expanded).filter(([key]) => !isWithin(key, folderPath)));
}
