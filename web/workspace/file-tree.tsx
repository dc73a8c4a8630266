import { useMemo, useRef, type ReactNode } from "react";

import { FileTreeRow, indentOf, rowStateOf } from "./file-tree-row";
import { flattenTree, type TreeRow } from "./tree-rows";
import { ROW_HEIGHT_PX, rowRange, useRowWindow } from "./use-row-window";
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

// Stands for rows that are not drawn, so the tree keeps its full height.
function Spacer({ rows }: { rows: number }) {
  return <div aria-hidden style={{ height: rows * ROW_HEIGHT_PX }} />;
}

/**
 * The entries of one directory as rows, open directories followed by their children. Only the
 * rows near the scrolling box's view are drawn.
 */
export function FileTree({ entries, rootDepth = 0, expandedPaths, selectedPath, dirCache, loadingPaths, ...handlers }: FileTreeProps) {
  const rows = useMemo(
    () => flattenTree(entries, rootDepth, { expandedPaths, dirCache, loadingPaths }),
    [dirCache, entries, expandedPaths, loadingPaths, rootDepth],
  );
  const box = useRef<HTMLDivElement>(null);
  const { view, onMouseDown } = useRowWindow(box);
  const { start, end } = rowRange(view, rows.length);
  const held = view?.held ? rows.findIndex((row) => row.key === view.held) : -1;

  const draw = (row: TreeRow): ReactNode =>
    row.kind === "empty" ? (
      <div key={row.key} className="h-7 py-1 text-xs italic text-muted-foreground" style={{ paddingLeft: indentOf(row.depth) }}>
        空目录
      </div>
    ) : (
      <FileTreeRow
        key={row.key}
        entry={row.entry}
        depth={row.depth}
        level={row.level}
        setSize={row.setSize}
        posInSet={row.posInSet}
        {...rowStateOf(row.entry, { expandedPaths, selectedPath, dirCache, loadingPaths })}
        {...handlers}
      />
    );

  // One keyed list, so that a pressed row moving out of range stays the same element; out of
  // range it is drawn where it stands, between spacers.
  const children: ReactNode[] = [];
  const gap = (key: string, from: number, to: number) => {
    if (to > from) children.push(<Spacer key={key} rows={to - from} />);
  };
  const heldRow = rows[held];
  if (heldRow && held < start) {
    gap("before-held", 0, held);
    children.push(draw(heldRow));
    gap("above", held + 1, start);
  } else gap("above", 0, start);
  children.push(...rows.slice(start, end).map(draw));
  if (heldRow && held >= end) {
    gap("below", end, held);
    children.push(draw(heldRow));
    gap("after-held", held + 1, rows.length);
  } else gap("below", end, rows.length);

  return (
    <div ref={box} role="tree" onMouseDown={onMouseDown}>
      {children}
    </div>
  );
}
