// The workbench's shared store: the layout read from and written to local storage (storage that
// fails counts as empty and never throws), open requests as a counter, and the panel actions.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { LAYOUT_MODE_KEY, useWorkspaceLayoutStore } from "./workspace-layout-store";

// The mode is read once, when the store is made: each case loads a fresh copy.
async function freshStore() {
  vi.resetModules();
  const module = await import("./workspace-layout-store");
  return module.useWorkspaceLayoutStore;
}

const initial = useWorkspaceLayoutStore.getState();
const store = () => useWorkspaceLayoutStore.getState();

beforeEach(() => useWorkspaceLayoutStore.setState(initial, true));
afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("layout mode at load", () => {
  it.each([
    ["canvas", "canvas"],
    ["panel", "panel"],
    ["", "panel"],
    ["Canvas", "panel"],
    [null, "panel"],
  ])("stored %j starts in %s", async (stored, mode) => {
    if (stored !== null) localStorage.setItem(LAYOUT_MODE_KEY, stored);
    expect((await freshStore()).getState().layoutMode).toBe(mode);
  });

  it("starts in panel when storage cannot be read", async () => {
    localStorage.setItem(LAYOUT_MODE_KEY, "canvas");
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    expect((await freshStore()).getState().layoutMode).toBe("panel");
  });
});

describe("layout mode changes", () => {
  it.each([
    ["toggle from panel", "panel", () => store().toggleLayoutMode(), "canvas"],
    ["toggle from canvas", "canvas", () => store().toggleLayoutMode(), "panel"],
    ["set canvas", "panel", () => store().setLayoutMode("canvas"), "canvas"],
    ["set panel", "canvas", () => store().setLayoutMode("panel"), "panel"],
  ] as const)("%s stores the new mode", (_name, from, act, to) => {
    useWorkspaceLayoutStore.setState({ layoutMode: from });
    act();
    expect(store().layoutMode).toBe(to);
    expect(localStorage.getItem(LAYOUT_MODE_KEY)).toBe(to);
  });

  it("still switches when storage cannot be written", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    expect(() => store().toggleLayoutMode()).not.toThrow();
    expect(store().layoutMode).toBe("canvas");
    expect(localStorage.getItem(LAYOUT_MODE_KEY)).toBeNull();
  });
});

describe("panel actions", () => {
  it("raises the open request on every call, even for the same tab", () => {
    store().requestOpen("xhs-drafts");
    expect(store()).toMatchObject({ openRequest: 1, openRequestTabId: "xhs-drafts" });
    store().requestOpen("xhs-drafts");
    expect(store()).toMatchObject({ openRequest: 2, openRequestTabId: "xhs-drafts" });
    store().requestOpen();
    expect(store()).toMatchObject({ openRequest: 3, openRequestTabId: null });
  });

  it.each([
    ["with a tab", "workspace-folders", "workspace-folders"],
    ["without a tab", undefined, "image-gallery"],
  ] as const)("open %s shows the panel on the right tab", (_name, tab, active) => {
    useWorkspaceLayoutStore.setState({ isOpen: false, activeTabId: "image-gallery" });
    store().open(tab);
    expect(store()).toMatchObject({ isOpen: true, activeTabId: active });
  });

  it("close hides the panel and keeps its tab", () => {
    store().setActiveTab("xhs-drafts");
    store().close();
    expect(store()).toMatchObject({ isOpen: false, activeTabId: "xhs-drafts" });
  });

  it("keeps and clears the pending draft, the dirty flag and the reload signal", () => {
    store().setPendingDraftId("d-7");
    expect(store().pendingDraftId).toBe("d-7");
    store().clearPendingDraft();
    expect(store().pendingDraftId).toBeNull();

    store().markDraftDirtyForAI();
    expect(store().draftDirtyForAI).toBe(true);
    store().clearDraftDirtyForAI();
    expect(store().draftDirtyForAI).toBe(false);

    store().bumpNotebookReload();
    store().bumpNotebookReload();
    expect(store().notebookReloadSignal).toBe(2);
  });

  it("keeps the draft a waiting message is about until the message is taken", () => {
    store().setPendingImmersiveMessage("帮我分析", "42");
    expect(store()).toMatchObject({ pendingImmersiveMessage: "帮我分析", pendingImmersiveDraftId: "42" });
    store().setPendingImmersiveMessage(null);
    expect(store()).toMatchObject({ pendingImmersiveMessage: null, pendingImmersiveDraftId: null });
    store().setPendingImmersiveMessage("看看这张图");
    expect(store().pendingImmersiveDraftId).toBeNull();
  });

  it("starts with the panel open on the selection center and nothing pending", () => {
    expect(store()).toMatchObject({
      isOpen: true,
      activeTabId: "selection-center",
      openRequest: 0,
      openRequestTabId: null,
      pendingDraftId: null,
      currentDraftBrief: null,
      draftMetadataPatchHandler: null,
      pendingImmersiveMessage: null,
      pendingImmersiveDraftId: null,
      notebookReloadSignal: 0,
      draftDirtyForAI: false,
    });
  });
});
