// One picture of the picker's grids: a press picks (or, choosing several, toggles) it, the eye
// opens it large.
import { Check, Eye } from "lucide-react";
import type { ReactNode } from "react";

import { cn } from "../../ui/cn";

export interface ImageTileProps {
  url: string;
  label: string;
  caption?: ReactNode;
  // The full text on hover, when the label is cut short.
  title?: string;
  // Undefined while only one picture can be picked.
  selected?: boolean;
  onPick: () => void;
  onPreview: () => void;
}

export function ImageTile({ url, label, caption, title, selected, onPick, onPreview }: ImageTileProps) {
  return (
    <div
      className={cn(
        "group relative overflow-hidden rounded-lg border bg-muted/40 transition-shadow hover:shadow-md",
        selected && "ring-2 ring-primary",
      )}
    >
      <button
        type="button"
        data-slot="image-tile"
        aria-label={label}
        aria-pressed={selected}
        title={title ?? label}
        onClick={onPick}
        className="flex w-full cursor-pointer flex-col text-left"
      >
        <img src={url} alt="" loading="lazy" className="aspect-square w-full object-cover" />
        <span className="flex flex-col gap-0.5 px-2 py-1.5">
          <span className="line-clamp-2 text-xs text-foreground">{label}</span>
          {caption !== undefined && <span className="text-[11px] text-muted-foreground">{caption}</span>}
        </span>
      </button>
      {selected && (
        <span className="pointer-events-none absolute left-1.5 top-1.5 flex size-5 items-center justify-center rounded-full bg-primary text-primary-foreground">
          <Check className="size-3" aria-hidden />
        </span>
      )}
      <button
        type="button"
        aria-label="预览"
        title="预览"
        onClick={onPreview}
        className="absolute right-1.5 top-1.5 flex size-7 cursor-pointer items-center justify-center rounded-full bg-black/50 text-white opacity-0 transition-opacity focus-visible:opacity-100 group-hover:opacity-100"
      >
        <Eye className="size-4" aria-hidden />
      </button>
    </div>
  );
}

export function TileGrid({ children }: { children: ReactNode }) {
  return <div className="grid grid-cols-4 gap-3">{children}</div>;
}
