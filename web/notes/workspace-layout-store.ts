// The note workbench's shared state: which dock tab is open, the draft to open next, the layout,
// what the drafts plugin has open and the handler that writes its metadata, a message waiting for
// the immersive chat, and two signals. Only the layout survives a reload.
import { create } from "zustand";

import type { MessageContent } from "../lib/agent-client/types";
import { readStored, writeStored } from "../lib/stored-value";
import type { DraftBrief } from "./draft-brief";

export type DockTabId = "selection-center" | "image-gallery" | "xhs-drafts" | "workspace-folders";
export type LayoutMode = "panel" | "canvas";

export const LAYOUT_MODE_KEY = "workspace-layout-mode";

// Writes a metadata patch into the open draft; what it resolves to is the drafts plugin's own.
export type DraftMetadataPatchHandler = (patch: Record<string, unknown>) => Promise<unknown>;

export interface WorkspaceLayoutState {
  isOpen: boolean;
  activeTabId: DockTabId;
  openRequest: number;
  openRequestTabId: DockTabId | null;
  pendingDraftId: string | null;
  layoutMode: LayoutMode;
  currentDraftBrief: DraftBrief | null;
  draftMetadataPatchHandler: DraftMetadataPatchHandler | null;
  pendingImmersiveMessage: MessageContent | null;
  /** The draft the waiting message is about, when it is about one: it waits until that draft is open. */
  pendingImmersiveDraftId: string | null;
  notebookReloadSignal: number;
  draftDirtyForAI: boolean;

  open(tabId?: DockTabId): void;
  close(): void;
  setActiveTab(tabId: DockTabId): void;
  requestOpen(tabId?: DockTabId): void;
  setPendingDraftId(id: string | null): void;
  clearPendingDraft(): void;
  toggleLayoutMode(): void;
  setLayoutMode(mode: LayoutMode): void;
  setCurrentDraftBrief(brief: DraftBrief | null): void;
  registerDraftMetadataPatchHandler(handler: DraftMetadataPatchHandler | null): void;
  setPendingImmersiveMessage(content: MessageContent | null, forDraftId?: string | null): void;
  bumpNotebookReload(): void;
  markDraftDirtyForAI(): void;
  clearDraftDirtyForAI(): void;
}

export const storedLayoutMode = (): LayoutMode => (readStored(LAYOUT_MODE_KEY) === "canvas" ? "canvas" : "panel");

export const useWorkspaceLayoutStore = create<WorkspaceLayoutState>()((set, get) => {
  const storeMode = (layoutMode: LayoutMode) => {
    writeStored(LAYOUT_MODE_KEY, layoutMode);
    set({ layoutMode });
  };
  return {
    isOpen: true,
    activeTabId: "selection-center",
    openRequest: 0,
    openRequestTabId: null,
    pendingDraftId: null,
    layoutMode: storedLayoutMode(),
    currentDraftBrief: null,
    draftMetadataPatchHandler: null,
    pendingImmersiveMessage: null,
    pendingImmersiveDraftId: null,
    notebookReloadSignal: 0,
    draftDirtyForAI: false,

    open: (tabId) => set(tabId ? { isOpen: true, activeTabId: tabId } : { isOpen: true }),
    close: () => set({ isOpen: false }),
    setActiveTab: (activeTabId) => set({ activeTabId }),
    requestOpen: (tabId) => set((state) => ({ openRequest: state.openRequest + 1, openRequestTabId: tabId ?? null })),
    setPendingDraftId: (pendingDraftId) => set({ pendingDraftId }),
    clearPendingDraft: () => set({ pendingDraftId: null }),
    toggleLayoutMode: () => storeMode(get().layoutMode === "panel" ? "canvas" : "panel"),
    setLayoutMode: storeMode,
    setCurrentDraftBrief: (currentDraftBrief) => set({ currentDraftBrief }),
    registerDraftMetadataPatchHandler: (draftMetadataPatchHandler) => set({ draftMetadataPatchHandler }),
    setPendingImmersiveMessage: (pendingImmersiveMessage, forDraftId = null) =>
      set({ pendingImmersiveMessage, pendingImmersiveDraftId: pendingImmersiveMessage === null ? null : forDraftId }),
    bumpNotebookReload: () => set((state) => ({ notebookReloadSignal: state.notebookReloadSignal + 1 })),
    markDraftDirtyForAI: () => set({ draftDirtyForAI: true }),
    clearDraftDirtyForAI: () => set({ draftDirtyForAI: false }),
  };
});
