import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import { useDraftContext } from "./use-draft-context";

const api = vi.hoisted(() => ({ listNotebookReferences: vi.fn(), handleImages: vi.fn(), bindImageTaskToDraft: vi.fn() }));
vi.mock("../../lib/xiaohongshu-api", () => ({ listNotebookReferences: api.listNotebookReferences }));
vi.mock("../../chat/use-image-handler", () => ({ useImageHandler: () => ({ handleImages: api.handleImages }) }));
// The rest of the module stays real: the images feature's entry loads the masked editor, which
// takes the task maker when it loads.
vi.mock("../../domain/images/image-tasks", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../domain/images/image-tasks")>()),
  bindImageTaskToDraft: api.bindImageTaskToDraft,
}));

const references = (...covers: string[]) => ({
  success: true,
  data: [],
  enriched: Object.fromEntries(covers.map((cover, i) => [`note:n${i}`, { cover }])),
});

beforeEach(() => {
  useWorkspaceLayoutStore.setState({ draftDirtyForAI: false, notebookReloadSignal: 0 });
  useImageGenerationStore.getState().clearImmersiveImageCache();
  api.listNotebookReferences.mockResolvedValue(references("https://x/b.jpg", "https://x/b.jpg"));
  api.handleImages.mockImplementation(async (urls: string[], source: string) => ({
    success: true,
    images: urls.map((url, i) => ({ index: i + 1, url, path: `/w/${url.split("/").pop()}`, source, metadata: {} })),
  }));
});
afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

const render = (draftId: string | null, title = "春日穿搭", images = ["https://x/a.jpg"]) =>
  renderHook((props: { draftId: string | null }) => useDraftContext(props.draftId, title, images), { initialProps: { draftId } });

describe("the draft's context", () => {
  it("prepares the draft pictures, then the benchmark covers as they arrive, then lists them", async () => {
    const { result } = render("42");
    await waitFor(() => expect(useImageGenerationStore.getState().immersiveImageCache.size).toBe(2));
    expect(api.listNotebookReferences).toHaveBeenCalledWith("42", { enrich: true });
    expect(api.handleImages.mock.calls).toEqual([
      [["https://x/a.jpg"], "note-reference"],
      [["https://x/b.jpg"], "note-reference"],
    ]);
    const text = result.current.prepareMessage("你好", false).content as string;
    expect(text).toMatch(/^<!--NOTE-CONTEXT:[^]*<!--IMGLIST:[^]*"kind":"draft"[^]*"kind":"benchmark-note"[^]*-->\n\n你好$/);
    expect(text).not.toContain("OPENING-CONTEXT");
  });

  it("another draft lists none of the first draft's covers, only its own once they arrive", async () => {
    const { result, rerender } = render("42");
    await waitFor(() => expect(useImageGenerationStore.getState().immersiveImageCache.size).toBe(2));
    let answer: (value: unknown) => void = () => {};
    api.listNotebookReferences.mockReturnValueOnce(new Promise((resolve) => (answer = resolve)));
    rerender({ draftId: "43" });
    expect(result.current.prepareMessage("你好", false).content).not.toContain("https://x/b.jpg");
    await act(async () => answer(references("https://x/c.jpg")));
    await waitFor(() => expect(result.current.prepareMessage("你好", false).content).toContain("https://x/c.jpg"));
    expect(result.current.prepareMessage("你好", false).content).not.toContain("https://x/b.jpg");
  });

  it("the dirty flag goes only with a message the server took, and with a new draft", () => {
    const { result, rerender } = render("42");
    act(() => useWorkspaceLayoutStore.getState().markDraftDirtyForAI());
    const prepared = result.current.prepareMessage("改好了", false);
    expect(prepared.content).toContain("<!--SYNC-DRAFT:");
    expect(useWorkspaceLayoutStore.getState().draftDirtyForAI).toBe(true);
    prepared.onSent?.();
    expect(useWorkspaceLayoutStore.getState().draftDirtyForAI).toBe(false);
    expect(result.current.prepareMessage("再看看", false).onSent).toBeUndefined();

    act(() => useWorkspaceLayoutStore.getState().markDraftDirtyForAI());
    rerender({ draftId: "43" });
    expect(useWorkspaceLayoutStore.getState().draftDirtyForAI).toBe(false);
  });

  it("a note tool result reloads the notebook and the covers", async () => {
    const { result } = render("42");
    await waitFor(() => expect(api.listNotebookReferences).toHaveBeenCalledTimes(1));
    act(() => result.current.onToolResult("mcp__xhs__add_note_ref", false, {}));
    expect(useWorkspaceLayoutStore.getState().notebookReloadSignal).toBe(1);
    await waitFor(() => expect(api.listNotebookReferences).toHaveBeenCalledTimes(2));
  });

  it("a failed cover listing is logged and leaves the conversation alone", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    api.listNotebookReferences.mockResolvedValue({ success: false, message: "服务未启动" });
    const { result } = render("42", "", []);
    await waitFor(() => expect(error).toHaveBeenCalledWith("[Immersive]", "load benchmark cover urls failed:", new Error("服务未启动")));
    expect(result.current.prepareMessage("你好", true).content).toMatch(/^<!--OPENING-CONTEXT:[^]*<!--NOTE-CONTEXT:[^]*-->\n\n你好$/);
    error.mockRestore();
  });
});
