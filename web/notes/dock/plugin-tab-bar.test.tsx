// The tab row: tooltips, badges, choosing a tab and closing the panel.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { FileText } from "lucide-react";
import { afterEach, describe, expect, it, vi } from "vitest";

import type { DockPlugin } from "./dock-plugin";
import { PluginTabBar } from "./plugin-tab-bar";

afterEach(cleanup);

const plugin = (id: DockPlugin["id"], extra: Partial<DockPlugin> = {}): DockPlugin => ({
  id,
  label: id,
  description: "",
  icon: FileText,
  order: 0,
  component: () => null,
  visible: true,
  ...extra,
});

function renderBar(plugins: DockPlugin[], activeTabId: DockPlugin["id"] = plugins[0]!.id) {
  const onTabChange = vi.fn();
  const onClose = vi.fn();
  render(<PluginTabBar plugins={plugins} activeTabId={activeTabId} onTabChange={onTabChange} onClose={onClose} />);
  return { onTabChange, onClose };
}

describe("PluginTabBar", () => {
  it.each([
    ["草稿箱", "管理和编辑待发布笔记", "草稿箱 · 管理和编辑待发布笔记"],
    ["工作区", "", "工作区"],
  ])("the tab %s with description %j has the tooltip %j", (label, description, tooltip) => {
    renderBar([plugin("xhs-drafts", { label, description })]);
    expect(screen.getByRole("tab", { name: label }).getAttribute("title")).toBe(tooltip);
  });

  it.each([
    [150, "99+"],
    [100, "99+"],
    [99, "99"],
    [1, "1"],
    [0, null],
    [undefined, null],
  ])("a badge of %j shows %j", (badge, shown) => {
    renderBar([plugin("image-gallery", { badge })]);
    expect(screen.getByRole("tab").querySelector("[data-badge]")?.textContent ?? null).toBe(shown);
  });

  it("marks the active tab, reports a chosen one and closes", () => {
    const { onTabChange, onClose } = renderBar([plugin("selection-center"), plugin("xhs-drafts")], "xhs-drafts");
    expect(screen.getAllByRole("tab").map((tab) => tab.getAttribute("aria-selected"))).toEqual(["false", "true"]);
    fireEvent.click(screen.getByRole("tab", { name: "selection-center" }));
    expect(onTabChange).toHaveBeenCalledWith("selection-center");
    fireEvent.click(screen.getByTitle("关闭面板"));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
