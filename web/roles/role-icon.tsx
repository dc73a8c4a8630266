// How any page shows a role's icon: an emoji or other short text, a data URL, a web address, or a
// reference to a file of the role store, which is read once through the native side and kept in
// the page-wide icon cache.
import { useEffect, useSyncExternalStore } from "react";

import { errorText } from "../lib/error-text";
import { cn } from "../ui/cn";
import { readRoleIcon } from "./role-commands";
import { roleIconCache } from "./role-icon-cache";

const PICTURE_PREFIXES = ["data:image/", "http://", "https://"];
const STORE_PREFIXES = ["role-icons/", "role/user/"];

const startsWithAny = (value: string, prefixes: string[]) => prefixes.some((prefix) => value.startsWith(prefix));

// Records from outside (an old cache, a cloud answer) may carry no icon at all: that is no picture.
export function isImageIcon(icon: string | null | undefined): boolean {
  if (typeof icon !== "string") return false;
  return startsWithAny(icon, PICTURE_PREFIXES) || startsWithAny(icon, STORE_PREFIXES);
}

// Only these need the native side; everything else is shown as it is.
function isStoreReference(icon: string): boolean {
  return !startsWithAny(icon, PICTURE_PREFIXES) && startsWithAny(icon, STORE_PREFIXES);
}

// One read per reference, however many views ask at the same time.
const pendingReads = new Map<string, Promise<void>>();

function loadStoreIcon(reference: string): Promise<void> {
  let pending = pendingReads.get(reference);
  if (!pending) {
    pending = readRoleIcon(reference)
      .then((dataUrl) => roleIconCache.setIfAbsent(reference, dataUrl))
      .catch((error: unknown) => console.error("加载图标失败:", reference, errorText(error)))
      .finally(() => pendingReads.delete(reference));
    pendingReads.set(reference, pending);
  }
  return pending;
}

/**
 * What to put into a picture's source for `icon` (for a text icon, the text itself). A store
 * reference answers its cached data URL; until the read ends, and when it fails, the reference
 * itself (so a missing file shows as a broken picture, not as text).
 */
export function useRoleIcon(icon: string): string {
  const storeReference = isStoreReference(icon);
  const cached = useSyncExternalStore(roleIconCache.subscribe, () => (storeReference ? roleIconCache.get(icon) : undefined));

  useEffect(() => {
    if (storeReference && !roleIconCache.has(icon)) void loadStoreIcon(icon);
  }, [icon, storeReference]);

  return cached ?? icon;
}

export interface RoleIconProps {
  icon: string;
  name: string;
  className?: string;
}

export function RoleIcon({ icon, name, className }: RoleIconProps) {
  const source = useRoleIcon(icon);
  if (isImageIcon(icon)) return <img src={source} alt={name} className={cn("object-cover", className)} />;
  return (
    <div role="img" aria-label={name} className={cn("flex items-center justify-center text-2xl leading-none font-emoji", className)}>
      {icon}
    </div>
  );
}
