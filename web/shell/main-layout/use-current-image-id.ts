// The open conversation of one account, remembered in local storage across reloads.
import { useCallback, useEffect, useState } from "react";

import type { ImageRecord } from "../../lib/agent-client/types";
import { readStored, writeStored } from "../../lib/stored-value";

const keyFor = (userId: string) => `current_image_${userId}`;

export function useCurrentImageId(userId: string, images: ImageRecord[]) {
  const key = keyFor(userId);
  const [current, setCurrent] = useState(() => ({ key, id: readStored(key) }));
  // The account name can arrive after the layout mounted; its own remembered id then applies.
  const selected = current.key === key ? current : { key, id: readStored(key) };
  if (selected !== current) setCurrent(selected);

  const setCurrentImageId = useCallback(
    (id: string | null) => {
      writeStored(key, id);
      setCurrent({ key, id });
    },
    [key],
  );

  // A conversation deleted elsewhere is let go once the list is known; an empty list may only mean
  // that it has not loaded yet.
  const currentId = selected.id;
  useEffect(() => {
    if (currentId === null || images.length === 0) return;
    if (!images.some((image) => image.imageId === currentId)) setCurrentImageId(null);
  }, [images, currentId, setCurrentImageId]);

  return [currentId, setCurrentImageId] as const;
}
