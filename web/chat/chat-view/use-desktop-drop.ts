// Files dragged from the desktop onto the view: an overlay while they hover, and the dropped
// files handed to the composer, which attaches them. Enter and leave fire for every child the
// pointer crosses, so a counter tells when the drag has really left the view.
import { useCallback, useEffect, useRef, useState, type DragEvent } from "react";

const carriesFiles = (event: DragEvent) => Array.from(event.dataTransfer?.types ?? []).includes("Files");

export function useDesktopDrop() {
  const counter = useRef(0);
  const [dragging, setDragging] = useState(false);
  const [droppedFiles, setDroppedFiles] = useState<File[] | null>(null);

  const onDragEnter = useCallback((event: DragEvent) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    counter.current += 1;
    setDragging(true);
  }, []);

  const onDragLeave = useCallback((event: DragEvent) => {
    if (!carriesFiles(event)) return;
    counter.current = Math.max(0, counter.current - 1);
    if (counter.current === 0) setDragging(false);
  }, []);

  const onDragOver = useCallback((event: DragEvent) => {
    if (carriesFiles(event)) event.preventDefault();
  }, []);

  const onDrop = useCallback((event: DragEvent) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    counter.current = 0;
    setDragging(false);
    const files = Array.from(event.dataTransfer.files);
    if (files.length > 0) setDroppedFiles(files);
  }, []);

  // The composer takes drops on itself and keeps them from reaching this view, so a drag that
  // ends anywhere (a drop, or a cancel with Escape) also ends the overlay.
  useEffect(() => {
    const end = () => {
      counter.current = 0;
      setDragging(false);
    };
    document.addEventListener("drop", end, true);
    document.addEventListener("dragend", end, true);
    return () => {
      document.removeEventListener("drop", end, true);
      document.removeEventListener("dragend", end, true);
    };
  }, []);

  const clearDroppedFiles = useCallback(() => setDroppedFiles(null), []);

  return { dragging, droppedFiles, clearDroppedFiles, dropHandlers: { onDragEnter, onDragLeave, onDragOver, onDrop } };
}
