// The view's side of a drag from the workspace panel: the overlay while it runs, and the file
// attached when it is released over the view. The overlay goes at every release, wherever it is.
import { useEffect, useRef, useState, type RefObject } from "react";

import { dropIsInside, workspaceFileOf, type ReadBase64, type WorkspaceDragDetail } from "./workspace-drop";
import type { WorkspaceFile } from "./workspace-listing";

export const WS_DRAG_START = "ws-file-drag-start";
export const WS_DRAG_MOVE = "ws-file-drag-move";
export const WS_DRAG_DROP = "ws-file-drag-drop";

const detailOf = (event: Event): WorkspaceDragDetail => ((event as CustomEvent<WorkspaceDragDetail | null>).detail ?? {});

export function useWorkspaceDrag(
  root: RefObject<HTMLElement | null>,
  readBase64: ReadBase64,
  isAttached: (path: string) => boolean,
  attach: (file: WorkspaceFile) => void,
) {
  const [dragging, setDragging] = useState(false);
  const [over, setOver] = useState(false);
  // The listeners stay put for the view's life; they read the latest callbacks from here.
  const latest = useRef({ readBase64, isAttached, attach });
  latest.current = { readBase64, isAttached, attach };

  useEffect(() => {
    const inside = (detail: WorkspaceDragDetail) => {
      const box = root.current?.getBoundingClientRect();
      return box !== undefined && dropIsInside(box, detail);
    };
    const onStart = () => setDragging(true);
    const onMove = (event: Event) => setOver(inside(detailOf(event)));
    const onDrop = (event: Event) => {
      setDragging(false);
      setOver(false);
      const detail = detailOf(event);
      if (!detail.path || !detail.name || !inside(detail) || latest.current.isAttached(detail.path)) return;
      void workspaceFileOf(detail, latest.current.readBase64).then((file) => file && latest.current.attach(file));
    };
    document.addEventListener(WS_DRAG_START, onStart);
    document.addEventListener(WS_DRAG_MOVE, onMove);
    document.addEventListener(WS_DRAG_DROP, onDrop);
    return () => {
      document.removeEventListener(WS_DRAG_START, onStart);
      document.removeEventListener(WS_DRAG_MOVE, onMove);
      document.removeEventListener(WS_DRAG_DROP, onDrop);
    };
  }, [root]);

  return { dragging, over };
}
