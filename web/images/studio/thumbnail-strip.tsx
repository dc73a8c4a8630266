// The row of finished images under the viewer. Long histories render only a window around the
// selection, and the selected thumbnail is kept in view.
import { useEffect, useRef } from "react";

import { cn } from "../../ui/cn";
import type { GalleryImage } from "./use-image-generation";

const RENDER_ALL_UP_TO = 40;
const WINDOW_EACH_SIDE = 20;
const SCROLL_MARGIN_PX = 8;

export function thumbnailWindow(count: number, selected: number): [number, number] {
  if (count <= RENDER_ALL_UP_TO) return [0, count];
  return [Math.max(0, selected - WINDOW_EACH_SIDE), Math.min(count, selected + WINDOW_EACH_SIDE + 1)];
}

export function ThumbnailStrip({ images, selectedIndex, onSelect }: { images: GalleryImage[]; selectedIndex: number; onSelect: (index: number) => void }) {
  const strip = useRef<HTMLDivElement>(null);
  const [start, end] = thumbnailWindow(images.length, selectedIndex);

  useEffect(() => {
    const row = strip.current;
    const selected = row?.querySelector<HTMLElement>('[aria-current="true"]');
    if (!row || !selected) return;
    const left = selected.offsetLeft - row.offsetLeft;
    const right = left + selected.offsetWidth;
    if (left - SCROLL_MARGIN_PX < row.scrollLeft) row.scrollLeft = Math.max(0, left - SCROLL_MARGIN_PX);
    else if (right + SCROLL_MARGIN_PX > row.scrollLeft + row.clientWidth) row.scrollLeft = right + SCROLL_MARGIN_PX - row.clientWidth;
  }, [selectedIndex, images.length]);

  return (
    <div ref={strip} className="relative flex gap-1.5 overflow-x-auto pb-1">
      {images.slice(start, end).map((entry, offset) => {
        const index = start + offset;
        return (
          <button
            key={entry.image.id}
            type="button"
            aria-label={`第 ${index + 1} 张`}
            aria-current={index === selectedIndex}
            onClick={() => onSelect(index)}
            className={cn(
              "size-12 shrink-0 cursor-pointer overflow-hidden rounded-md border-2 bg-muted",
              index === selectedIndex ? "border-primary" : "border-transparent opacity-70 hover:opacity-100",
            )}
          >
            <img src={entry.image.url} alt="" loading="lazy" className="size-full object-cover" />
          </button>
        );
      })}
    </div>
  );
}
