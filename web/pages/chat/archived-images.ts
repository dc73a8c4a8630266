// Conversations the user closed, kept per account in local storage. Storage that cannot be read
// and text that is not a list of ids count as an empty list.
import { useCallback, useRef, useState } from "react";

import type { ImageRecord } from "../../lib/agent-client/types";
import { readStored, writeStored } from "../../lib/stored-value";

export const archivedKey = (account: string): string => `archived_images_${account}`;

export function readArchived(account: string): string[] {
  const text = readStored(archivedKey(account));
  if (text === null) return [];
  try {
    const parsed: unknown = JSON.parse(text);
    return Array.isArray(parsed) ? parsed.filter((id): id is string => typeof id === "string") : [];
  } catch {
    return [];
  }
}

export function writeArchived(account: string, ids: readonly string[]): void {
  writeStored(archivedKey(account), JSON.stringify(ids));
}

// The conversation to show after archiving `archivedId` while `currentId` is shown.
export function currentAfterArchive(
  images: readonly ImageRecord[],
  archived: readonly string[],
  currentId: string | null,
  archivedId: string,
): string | null {
  if (currentId !== archivedId) return currentId;
  return images.find((image) => image.imageId !== archivedId && !archived.includes(image.imageId))?.imageId ?? null;
}

interface ArchivedState {
  account: string;
  ids: string[];
}

// The page's archived list, kept per account in local storage.
export function useArchivedImages(account: string): {
  archived: string[];
  archive: (id: string) => void;
  restore: (id: string) => void;
} {
  const [state, setState] = useState<ArchivedState>(() => ({ account, ids: readArchived(account) }));
  // Another account signed in: its own list, read before this render shows anything.
  let shown = state;
  if (state.account !== account) {
    shown = { account, ids: readArchived(account) };
    setState(shown);
  }
  const latest = useRef(shown);
  latest.current = shown;

  const change = useCallback((next: (ids: string[]) => string[]) => {
    const current = latest.current;
    const ids = next(current.ids);
    if (ids === current.ids) return;
    writeArchived(current.account, ids);
    latest.current = { account: current.account, ids };
    setState(latest.current);
  }, []);

  const archive = useCallback((id: string) => change((ids) => (ids.includes(id) ? ids : [...ids, id])), [change]);
  const restore = useCallback((id: string) => change((ids) => (ids.includes(id) ? ids.filter((kept) => kept !== id) : ids)), [change]);

  return { archived: shown.ids, archive, restore };
}
