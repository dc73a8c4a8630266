// The current image at a chosen scale, over the page.
import { Minus, Plus } from "lucide-react";
import { useState } from "react";

import { Button } from "../../ui/button";
import { CloseButton } from "../../ui/close-button";
import { ModalFrame, ModalFrameTitle } from "../../ui/modal-frame";

const MIN_ZOOM = 0.5;
const MAX_ZOOM = 3;
const ZOOM_STEP = 0.25;

export const stepZoom = (zoom: number, direction: 1 | -1) => Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom + direction * ZOOM_STEP));

export function ZoomView({ url, onClose }: { url: string; onClose: () => void }) {
  const [zoom, setZoom] = useState(1);
  return (
    <ModalFrame onDismiss={onClose} className="h-[88vh] w-[88vw] max-w-[88vw]">
      <div className="flex items-center justify-between border-b px-4 py-2">
        <ModalFrameTitle className="text-sm font-semibold">放大查看</ModalFrameTitle>
        <div className="flex items-center gap-1">
          <Button size="icon" variant="ghost" aria-label="缩小" disabled={zoom <= MIN_ZOOM} onClick={() => setZoom((z) => stepZoom(z, -1))}>
            <Minus />
          </Button>
          <span className="w-12 text-center text-xs tabular-nums">{`${Math.round(zoom * 100)}%`}</span>
          <Button size="icon" variant="ghost" aria-label="放大" disabled={zoom >= MAX_ZOOM} onClick={() => setZoom((z) => stepZoom(z, 1))}>
            <Plus />
          </Button>
          <Button size="sm" variant="outline" onClick={() => setZoom(1)}>
            重置
          </Button>
          <CloseButton onClick={onClose} />
        </div>
      </div>
      {/* Sized rather than transformed, so that a zoomed image scrolls to every edge; the auto
          margins centre it only while it fits. */}
      <div className="flex min-h-0 flex-1 overflow-auto bg-muted/40">
        <img
          src={url}
          alt="放大查看"
          style={{ width: `${zoom * 100}%`, height: `${zoom * 100}%` }}
          className="m-auto shrink-0 object-contain"
        />
      </div>
    </ModalFrame>
  );
}
