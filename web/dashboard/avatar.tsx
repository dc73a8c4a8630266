// A person's picture, or the first character of the name when there is none or it fails to load.
import { type ReactNode, useState } from "react";

import { proxiedImageUrl } from "../lib/image-utils";
import { cn } from "../ui/cn";

export function Avatar({ src, name, className }: { src?: string; name?: string; className?: string }) {
  const [failed, setFailed] = useState(false);
  const address = proxiedImageUrl(src);
  const initial = Array.from(name?.trim() || "?")[0]?.toUpperCase();
  return (
    <span className={cn("flex shrink-0 items-center justify-center overflow-hidden rounded-full bg-primary/10 text-sm font-semibold text-primary", className)}>
      {address && !failed ? <img src={address} alt="" className="size-full object-cover" onError={() => setFailed(true)} /> : <span aria-hidden>{initial}</span>}
    </span>
  );
}

/** A blogger's picture beside the name and, when known, where the platform places them. */
export function BloggerHeading({ avatar, name, ipLocation, className, children }: { avatar?: string; name: string; ipLocation?: string; className?: string; children?: ReactNode }) {
  return (
    <span className="flex items-center gap-2">
      <Avatar src={avatar} name={name} className={className} />
      <span className="min-w-0 flex-1">
        <span className="block truncate text-sm font-medium">{name}</span>
        {ipLocation && <span className="block text-[11px] text-muted-foreground">IP {ipLocation}</span>}
      </span>
      {children}
    </span>
  );
}
