// The dock as the chat page mounts it: the gallery badge from the image tasks, the open requests
// of the layout store and of the image store, the layout, and plugins that keep their state.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useEffect } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import type { ImageTask, ImageTaskStatus } from "../../domain/images/image-tasks";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import { DockHost } from "./dock-host";

const galleryMounts = vi.hoisted(() => ({ count: 0 }));

vi.mock("../drafts-panel/drafts-panel", () => ({ DraftsPanel: () => <p data-plugin="xhs-drafts" /> }));
vi.mock("../../workspace/workspace-panel", () => ({ WorkspacePanel: () => <p data-plugin="workspace-folders" /> }));
vi.mock("../selection-center/selection-center-panel", () => ({ SelectionCenterPanel: () => <p data-plugin="selection-center" /> }));
vi.mock("../../images/studio/image-gallery-plugin", () => ({
  ImageGalleryPlugin: function Gallery() {
    useEffect(() => {
      galleryMounts.count++;
    }, []);
    return <p data-plugin="image-gallery" />;
  },
}));

const initialLayout = useWorkspaceLayoutStore.getState();
const initialImages = useImageGenerationStore.getState();
const layout = () => useWorkspaceLayoutStore.getState();
const onSendToAI = vi.fn();

const task = (id: string, status: ImageTaskStatus): ImageTask => ({
  id,
  toolCallId: `call-${id}`,
  status,
  prompt: "封面",
  draftId: null,
  params: {},
  images: [],
  createdAt: 0,
});
const setTasks = (statuses: ImageTaskStatus[]) =>
  useImageGenerationStore.setState({ tasks: new Map(statuses.map((status, i) => [`t${i}`, task(`t${i}`, status)])) });

const shown = () => [...document.querySelectorAll("[data-plugin]")].map((node) => node.getAttribute("data-plugin"));
const badgeOf = (id: string) => document.querySelector(`[data-tab-id="${id}"] [data-badge]`)?.textContent ?? null;

beforeEach(() => {
  useWorkspaceLayoutStore.setState(initialLayout, true);
  useImageGenerationStore.setState(initialImages, true);
  galleryMounts.count = 0;
});
afterEach(cleanup);

describe("DockHost", () => {
  it.each([
    [[], null],
    [["completed", "generating", "error", "completed"], "2"],
    [Array<ImageTaskStatus>(150).fill("completed"), "99+"],
  ] as const)("with tasks %j the gallery badge is %j", (statuses, badge) => {
    setTasks([...statuses]);
    render(<DockHost veyra={null} onSendToAI={onSendToAI} />);
    expect(badgeOf("image-gallery")).toBe(badge);
    expect(badgeOf("xhs-drafts")).toBeNull();
  });

  it("leaves the panel as it is while nothing was requested", () => {
    useWorkspaceLayoutStore.setState({ isOpen: false });
    const { container } = render(<DockHost veyra={null} onSendToAI={onSendToAI} />);
    expect(container.innerHTML).toBe("");
  });

  it("opens on every open request, on the tab asked for", () => {
    useWorkspaceLayoutStore.setState({ isOpen: false });
    render(<DockHost veyra={null} onSendToAI={onSendToAI} />);
    act(() => layout().requestOpen("workspace-folders"));
    expect(shown()).toEqual(["workspace-folders"]);

    fireEvent.click(screen.getByTitle("关闭面板"));
    expect(shown()).toEqual([]);
    act(() => layout().requestOpen("workspace-folders"));
    expect(shown()).toEqual(["workspace-folders"]);

    act(() => layout().close());
    act(() => layout().requestOpen());
    expect(layout()).toMatchObject({ isOpen: true, activeTabId: "workspace-folders" });
  });

  it("does not apply again, when mounted anew, requests made while it was away", () => {
    useWorkspaceLayoutStore.setState({ isOpen: true, activeTabId: "workspace-folders" });
    layout().requestOpen("xhs-drafts");
    useImageGenerationStore.getState().requestOpenGallery();
    render(<DockHost veyra={null} onSendToAI={onSendToAI} />);
    expect(shown()).toEqual(["workspace-folders"]);
  });

  it("opens the gallery on each gallery request", () => {
    useWorkspaceLayoutStore.setState({ isOpen: false, activeTabId: "xhs-drafts" });
    render(<DockHost veyra={null} onSendToAI={onSendToAI} />);
    act(() => useImageGenerationStore.getState().requestOpenGallery());
    expect(shown()).toEqual(["image-gallery"]);

    act(() => layout().setActiveTab("xhs-drafts"));
    act(() => layout().close());
    act(() => useImageGenerationStore.getState().requestOpenGallery());
    expect(shown()).toEqual(["image-gallery"]);
  });

  it("shows the drafts in canvas layout whatever the tab", () => {
    useWorkspaceLayoutStore.setState({ layoutMode: "canvas", activeTabId: "image-gallery" });
    render(<DockHost veyra={null} onSendToAI={onSendToAI} />);
    expect(shown()).toEqual(["xhs-drafts"]);
    expect(screen.queryByRole("tablist")).toBeNull();
  });

  it("switches tabs through the store", () => {
    render(<DockHost veyra={null} onSendToAI={onSendToAI} />);
    fireEvent.click(screen.getByRole("tab", { name: "草稿箱" }));
    expect(layout().activeTabId).toBe("xhs-drafts");
    expect(shown()).toEqual(["xhs-drafts"]);
  });

  it("keeps the gallery mounted while only its badge changes", () => {
    useWorkspaceLayoutStore.setState({ activeTabId: "image-gallery" });
    const { rerender } = render(<DockHost veyra={null} onSendToAI={onSendToAI} />);
    act(() => setTasks(["completed"]));
    act(() => setTasks(["completed", "completed"]));
    rerender(<DockHost veyra={null} onSendToAI={onSendToAI} />);
    expect(badgeOf("image-gallery")).toBe("2");
    expect(galleryMounts.count).toBe(1);
  });
});
