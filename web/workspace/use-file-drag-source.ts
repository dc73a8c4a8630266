// A tree row as the source of a file drag: files only, primary button only. The click the
// browser sends after a drag released over the row itself is not a selection.
import { useCallback, useEffect, useRef, type MouseEvent } from "react";

import { dragPayloadOf, followFileDrag } from "./file-drag";
import type { DirEntry } from "./workspace-types";

const PRIMARY_BUTTON = 0;

export function useFileDragSource(entry: DirEntry) {
  const stop = useRef<(() => void) | null>(null);
  const dragged = useRef(false);

  useEffect(() => () => stop.current?.(), []);

  const onMouseDown = useCallback(
    (event: MouseEvent) => {
      dragged.current = false;
      if (entry.is_dir || event.button !== PRIMARY_BUTTON) return;
      stop.current?.();
      stop.current = followFileDrag({ x: event.clientX, y: event.clientY }, dragPayloadOf(entry), (wasDragged) => {
        dragged.current = wasDragged;
        stop.current = null;
      });
    },
    [entry],
  );

  /** True (once) when the click at hand ends a drag. */
  const isClickAfterDrag = useCallback(() => {
    const was = dragged.current;
    dragged.current = false;
    return was;
  }, []);

  return { onMouseDown, isClickAfterDrag };
}
