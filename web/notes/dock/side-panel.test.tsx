// The dock's column: resizing by its left edge within 360..600 px, the canvas layout that always
// shows the drafts, and what it shows of its plugins.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { FileText } from "lucide-react";
import { afterEach, describe, expect, it, vi } from "vitest";

import type { DockTabId, LayoutMode } from "../workspace-layout-store";
import type { DockPanelProps, DockPlugin } from "./dock-plugin";
import { SidePanel } from "./side-panel";

afterEach(() => {
  cleanup();
  document.body.removeAttribute("style");
});

const IDS: DockTabId[] = ["selection-center", "image-gallery", "xhs-drafts", "workspace-folders"];

const plugins: DockPlugin[] = IDS.map((id, index) => ({
  id,
  label: `tab-${id}`,
  description: "",
  icon: FileText,
  order: index,
  component: ({ isActive, onClose }: DockPanelProps) => (
    <button type="button" data-plugin={id} data-active={isActive} onClick={onClose}>
      body-{id}
    </button>
  ),
  visible: true,
}));

function renderPanel(props: { activeTabId?: DockTabId; layoutMode?: LayoutMode; isOpen?: boolean; plugins?: DockPlugin[] } = {}) {
  const onClose = vi.fn();
  const onTabChange = vi.fn();
  const element = (extra: typeof props = {}) => (
    <SidePanel
      isOpen={extra.isOpen ?? props.isOpen ?? true}
      onClose={onClose}
      onTabChange={onTabChange}
      plugins={props.plugins ?? plugins}
      activeTabId={props.activeTabId ?? "selection-center"}
      layoutMode={props.layoutMode}
    />
  );
  const view = render(element());
  return { ...view, onClose, onTabChange, rerenderWith: (extra: typeof props) => view.rerender(element(extra)) };
}

const panelWidth = () => (screen.getByRole("complementary") as HTMLElement).style.width;
const handle = () => screen.getByRole("separator", { name: "调整面板宽度" });
const shownPlugins = () => [...document.querySelectorAll("[data-plugin]")].map((node) => node.getAttribute("data-plugin"));

describe("resizing in panel layout", () => {
  it("starts at 420 px", () => {
    renderPanel();
    expect(panelWidth()).toBe("420px");
  });

  it.each([
    ["500 px left stops at 600", 500, "600px"],
    ["100 px left widens to 520", 100, "520px"],
    ["30 px right narrows to 390", -30, "390px"],
    ["200 px right stops at 360", -200, "360px"],
  ])("dragging %s", (_name, left, width) => {
    renderPanel();
    fireEvent.mouseDown(handle(), { button: 0, clientX: 1000 });
    fireEvent.mouseMove(document, { clientX: 1000 - left });
    expect(panelWidth()).toBe(width);
  });

  it("sets the page cursor and turns selection off only while dragging", () => {
    document.body.style.cursor = "wait";
    renderPanel();
    fireEvent.mouseDown(handle(), { button: 0, clientX: 1000 });
    expect(document.body.style.cursor).toBe("col-resize");
    expect(document.body.style.userSelect).toBe("none");
    fireEvent.mouseMove(document, { clientX: 950 });
    fireEvent.mouseUp(document);
    expect(document.body.style.cursor).toBe("wait");
    expect(document.body.style.userSelect).toBe("");
    fireEvent.mouseMove(document, { clientX: 700 });
    expect(panelWidth()).toBe("470px");
  });

  it("ignores the right button", () => {
    renderPanel();
    fireEvent.mouseDown(handle(), { button: 2, clientX: 1000 });
    fireEvent.mouseMove(document, { clientX: 900 });
    expect(panelWidth()).toBe("420px");
    expect(document.body.style.cursor).toBe("");
  });

  it("lets go of the page when it goes away mid-drag", () => {
    const remove = vi.spyOn(document, "removeEventListener");
    const { unmount } = renderPanel();
    fireEvent.mouseDown(handle(), { button: 0, clientX: 1000 });
    expect(document.body.style.cursor).toBe("col-resize");
    unmount();
    expect(remove.mock.calls.map(([type]) => type)).toEqual(expect.arrayContaining(["mousemove", "mouseup"]));
    expect(document.body.style.cursor).toBe("");
    expect(document.body.style.userSelect).toBe("");
    remove.mockRestore();
  });

  it("keeps the chosen width when the panel is closed and opened again", () => {
    const { rerenderWith } = renderPanel();
    fireEvent.mouseDown(handle(), { button: 0, clientX: 1000 });
    fireEvent.mouseMove(document, { clientX: 900 });
    fireEvent.mouseUp(document);
    rerenderWith({ isOpen: false });
    expect(screen.queryByRole("complementary")).toBeNull();
    rerenderWith({ isOpen: true });
    expect(panelWidth()).toBe("520px");
  });
});

describe("what the panel shows", () => {
  it.each(IDS)("in panel layout the tab %s shows its own plugin under the tab row", (activeTabId) => {
    renderPanel({ activeTabId });
    expect(shownPlugins()).toEqual([activeTabId]);
    expect(screen.getAllByRole("tab")).toHaveLength(4);
  });

  it.each(IDS)("in canvas layout with the tab %s it shows the drafts, without tabs or handle", (activeTabId) => {
    renderPanel({ activeTabId, layoutMode: "canvas" });
    expect(shownPlugins()).toEqual(["xhs-drafts"]);
    expect(screen.queryByRole("tablist")).toBeNull();
    expect(screen.queryByRole("separator")).toBeNull();
    expect(screen.getByRole("complementary").style.width).toBe("");
  });

  it("hands the plugin isActive and the close callback", () => {
    const { onClose } = renderPanel({ activeTabId: "workspace-folders" });
    const body = screen.getByText("body-workspace-folders");
    expect(body.getAttribute("data-active")).toBe("true");
    fireEvent.click(body);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("renders nothing while closed", () => {
    const { container } = renderPanel({ isOpen: false });
    expect(container.innerHTML).toBe("");
  });

  it("leaves out hidden plugins and falls back to the first shown one", () => {
    const hidden = plugins.map((plugin) => (plugin.id === "selection-center" ? { ...plugin, visible: false } : plugin));
    renderPanel({ plugins: hidden, activeTabId: "selection-center" });
    expect(screen.getAllByRole("tab").map((tab) => tab.textContent)).toEqual(["tab-image-gallery", "tab-xhs-drafts", "tab-workspace-folders"]);
    expect(shownPlugins()).toEqual(["image-gallery"]);
  });
});
