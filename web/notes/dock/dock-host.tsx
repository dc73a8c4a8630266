// The dock as a page mounts it: the plugins for this agent client, the gallery's badge from the
// image tasks, and the open requests that other parts of the page raise.
import { useEffect, useMemo, useRef } from "react";

import type { RemoteClient } from "../../lib/agent-client/types";
import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import type { PendingImageForAI } from "../../domain/main-context";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import { buildDockPlugins } from "./dock-plugin";
import { SidePanel } from "./side-panel";

export interface DockHostProps {
  veyra: RemoteClient | null;
  onSendToAI: (image: PendingImageForAI) => void;
}

export function DockHost({ veyra, onSendToAI }: DockHostProps) {
  const isOpen = useWorkspaceLayoutStore((state) => state.isOpen);
  const activeTabId = useWorkspaceLayoutStore((state) => state.activeTabId);
  const layoutMode = useWorkspaceLayoutStore((state) => state.layoutMode);
  const openRequest = useWorkspaceLayoutStore((state) => state.openRequest);
  const open = useWorkspaceLayoutStore((state) => state.open);
  const close = useWorkspaceLayoutStore((state) => state.close);
  const setActiveTab = useWorkspaceLayoutStore((state) => state.setActiveTab);

  const completedImages = useImageGenerationStore((state) => {
    let count = 0;
    for (const task of state.tasks.values()) if (task.status === "completed") count++;
    return count;
  });
  const galleryOpenRequest = useImageGenerationStore((state) => state.galleryOpenRequest);

  // Built once per client and callback so that the plugins keep their state; the badge changes
  // on its own.
  const basePlugins = useMemo(() => buildDockPlugins({ veyra, onSendToAI }), [veyra, onSendToAI]);
  const plugins = useMemo(
    () => basePlugins.map((plugin) => (plugin.id === "image-gallery" ? { ...plugin, badge: completedImages } : plugin)),
    [basePlugins, completedImages],
  );

  // Only requests raised while the dock is shown: the counters outlive it, and an old request
  // applied again on coming back would undo the tab the user chose since. A page that asks for a
  // tab before coming here opens it in the store as well.
  const seenOpenRequest = useRef(openRequest);
  const seenGalleryRequest = useRef(galleryOpenRequest);
  useEffect(() => {
    if (openRequest === seenOpenRequest.current) return;
    seenOpenRequest.current = openRequest;
    if (openRequest > 0) open(useWorkspaceLayoutStore.getState().openRequestTabId ?? undefined);
  }, [openRequest, open]);

  useEffect(() => {
    if (galleryOpenRequest === seenGalleryRequest.current) return;
    seenGalleryRequest.current = galleryOpenRequest;
    if (galleryOpenRequest > 0) open("image-gallery");
  }, [galleryOpenRequest, open]);

  return (
    <SidePanel
      isOpen={isOpen}
      onClose={close}
      plugins={plugins}
      activeTabId={activeTabId}
      onTabChange={setActiveTab}
      layoutMode={layoutMode}
    />
  );
}
