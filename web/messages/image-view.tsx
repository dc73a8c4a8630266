import { ImageOff } from "lucide-react";
import { useEffect, useState } from "react";
import { createPortal } from "react-dom";

import { cn } from "../ui/cn";
import { Spinner } from "../ui/spinner";
import { imageAddress } from "./image-address";

export interface ImageViewProps {
  src: string;
  mediaType?: string;
  alt?: string;
  className?: string;
}

function FullScreen({ address, alt, onClose }: { address: string; alt: string; onClose: () => void }) {
  useEffect(() => {
    const closeOnEscape = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    window.addEventListener("keydown", closeOnEscape);
    return () => window.removeEventListener("keydown", closeOnEscape);
  }, [onClose]);

  return createPortal(
    <div
      role="dialog"
      aria-modal="true"
      aria-label={alt || "图片"}
      onClick={onClose}
      className="fixed inset-0 z-50 flex cursor-zoom-out items-center justify-center bg-black/85 p-6"
    >
      <img src={address} alt={alt} className="max-h-full max-w-full object-contain" />
    </div>,
    document.body,
  );
}

export function ImageView({ src, mediaType, alt = "", className }: ImageViewProps) {
  const address = imageAddress(src, mediaType);
  // Kept with the address it belongs to, so that a new address starts out loading again.
  const [outcome, setOutcome] = useState<{ address: string; loaded: boolean } | null>(null);
  const [fullScreen, setFullScreen] = useState(false);
  const state = outcome?.address !== address ? "loading" : outcome.loaded ? "loaded" : "failed";

  if (state === "failed") {
    return (
      <div className={cn("flex min-h-24 min-w-32 items-center justify-center gap-1.5 rounded-md border border-border bg-muted text-xs text-muted-foreground", className)}>
        <ImageOff className="size-4" aria-hidden />
        Failed to load
      </div>
    );
  }

  return (
    <>
      <div className={cn("relative inline-block max-w-full", state === "loading" && "min-h-24 min-w-32 rounded-md bg-muted", className)}>
        {state === "loading" && (
          <span className="absolute inset-0 flex items-center justify-center">
            <Spinner />
          </span>
        )}
        <img
          src={address}
          alt={alt}
          onLoad={() => setOutcome({ address, loaded: true })}
          onError={() => setOutcome({ address, loaded: false })}
          onClick={() => setFullScreen(true)}
          className={cn("max-h-96 max-w-full cursor-zoom-in rounded-md", state === "loading" && "opacity-0")}
        />
      </div>
      {fullScreen && <FullScreen address={address} alt={alt} onClose={() => setFullScreen(false)} />}
    </>
  );
}
