import { UserRound } from "lucide-react";

import { proxiedImageUrl } from "../../lib/image-utils";
import type { MyAccount } from "../../lib/memory-api";
import { cn } from "../../ui/cn";

/** A round picture of a person, or a user icon where there is no picture; the size comes from `className`. */
export function Avatar({ src, className }: { src?: string; className?: string }) {
  if (src) return <img src={src} alt="" className={cn("shrink-0 rounded-full object-cover", className)} />;
  return (
    <span className={cn("flex shrink-0 items-center justify-center rounded-full bg-muted", className)}>
      <UserRound className="size-1/2 text-muted-foreground" aria-hidden />
    </span>
  );
}

/** One of the user's platform accounts; its picture comes through the local service's image proxy. */
export function AccountAvatar({ account, className }: { account: MyAccount; className?: string }) {
  return <Avatar src={proxiedImageUrl(account.avatar) || undefined} className={className} />;
}
