// The studio as the dock's "生图素材" tab: without its own chrome, for the signed-in user, open
// while its tab is shown.
import { useCallback, useEffect, useRef } from "react";

import type { RemoteClient } from "../../lib/agent-client/types";
import { useUserStore } from "../../lib/stores/user-store";
import type { PendingImageForAI } from "../../domain/main-context";
import { ImageGallery } from "./image-gallery";

export interface ImageGalleryPluginProps {
  isActive: boolean;
  onClose: () => void;
  onSendToAI: (image: PendingImageForAI) => void;
  veyra: RemoteClient | null;
}

export function ImageGalleryPlugin({ isActive, onClose, onSendToAI, veyra }: ImageGalleryPluginProps) {
  const userId = useUserStore((state) => state.userId);

  // A page restored from storage may not know the user's id yet; one look-up, whatever it answers.
  const asked = useRef(false);
  useEffect(() => {
    if (userId !== null || asked.current) return;
    asked.current = true;
    useUserStore
      .getState()
      .getInfoAction()
      .catch(() => {});
  }, [userId]);

  const sendToAI = useCallback((url: string, prompt: string) => onSendToAI({ url, prompt }), [onSendToAI]);

  return <ImageGallery isOpen={isActive} onClose={onClose} hideChrome userId={userId} veyra={veyra} onSendToAI={sendToAI} />;
}
