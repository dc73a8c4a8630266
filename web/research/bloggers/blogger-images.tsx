// Platform pictures of blogger discovery, loaded through the local data service; a picture that
// does not load gives way to a plain placeholder.
import { ImageOff, Play } from "lucide-react";
import { useState } from "react";

import { proxiedImageUrl } from "../../lib/image-utils";
import { cn } from "../../ui/cn";

export function BloggerAvatar({ avatar, name, className }: { avatar: string | undefined; name: string; className?: string }) {
  const [broken, setBroken] = useState(false);
  const address = proxiedImageUrl(avatar);
  if (!address || broken) {
    return (
      <span className={cn("flex shrink-0 items-center justify-center rounded-full bg-muted font-medium text-muted-foreground", className)}>
        {Array.from(name.trim())[0] ?? "?"}
      </span>
    );
  }
  return <img src={address} alt="" loading="lazy" onError={() => setBroken(true)} className={cn("shrink-0 rounded-full object-cover", className)} />;
}

export function NoteCover({ cover, video, className }: { cover: string | undefined; video?: boolean; className?: string }) {
  const [broken, setBroken] = useState(false);
  const address = proxiedImageUrl(cover);
  return (
    <div className={cn("relative flex shrink-0 items-center justify-center overflow-hidden rounded-md bg-muted", className)}>
      {address && !broken ? (
        <img src={address} alt="" loading="lazy" onError={() => setBroken(true)} className="size-full object-cover" />
      ) : (
        <ImageOff className="size-4 text-muted-foreground" aria-hidden />
      )}
      {video && (
        <span title="视频" className="absolute right-1 top-1 flex size-4 items-center justify-center rounded-full bg-black/55 text-white">
          <Play className="size-2.5 fill-current" aria-label="视频" />
        </span>
      )}
    </div>
  );
}

export const isVideo = (type: unknown) => type === "video";
