// Dragging a file out of the tree into the chat view. The tree and the chat view share no
// drag-and-drop data transfer (the native side reads the file), so the drag is a press followed on
// the document, told to the page as three custom events that all carry the file and the pointer.
import { isImageName } from "./preview-type";

export const WS_FILE_DRAG_START = "ws-file-drag-start";
export const WS_FILE_DRAG_MOVE = "ws-file-drag-move";
export const WS_FILE_DRAG_DROP = "ws-file-drag-drop";

/** A press becomes a drag once the pointer has moved this far (straight-line, in CSS px). */
export const DRAG_START_DISTANCE = 5;

export interface Point {
  x: number;
  y: number;
}

export interface FileDragPayload {
  path: string;
  name: string;
  isImage: boolean;
}

export type FileDragDetail = FileDragPayload & Point;

export function startsDrag(from: Point, to: Point): boolean {
  return Math.hypot(to.x - from.x, to.y - from.y) >= DRAG_START_DISTANCE;
}

export function dragPayloadOf(entry: { path: string; name: string }): FileDragPayload {
  return { path: entry.path, name: entry.name, isImage: isImageName(entry.name) };
}

function announce(type: string, detail: FileDragDetail) {
  document.dispatchEvent(new CustomEvent<FileDragDetail>(type, { detail }));
}

/**
 * Follows one press from `start` until the button is released; `onEnd` learns whether it became
 * a drag. Answers a function that stops following at once (for a row that goes away mid-press).
 */
export function followFileDrag(start: Point, payload: FileDragPayload, onEnd: (dragged: boolean) => void): () => void {
  let active = false;
  const pointOf = (event: MouseEvent): Point => ({ x: event.clientX, y: event.clientY });
  const onMove = (event: MouseEvent) => {
    const point = pointOf(event);
    if (!active) {
      if (!startsDrag(start, point)) return;
      active = true;
      announce(WS_FILE_DRAG_START, { ...payload, ...point });
    }
    announce(WS_FILE_DRAG_MOVE, { ...payload, ...point });
  };
  const onUp = (event: MouseEvent) => {
    stop();
    if (active) announce(WS_FILE_DRAG_DROP, { ...payload, ...pointOf(event) });
    onEnd(active);
  };
  function stop() {
    document.removeEventListener("mousemove", onMove);
    document.removeEventListener("mouseup", onUp);
  }
  document.addEventListener("mousemove", onMove);
  document.addEventListener("mouseup", onUp);
  return stop;
}
