// The dock's plugin list: the four tabs in order with their texts, the badges they are given, and
// a gallery that stays the same component while its options do.
import { describe, expect, it, vi } from "vitest";

import { WorkspacePanel } from "../../workspace/workspace-panel";
import { DraftsPanel } from "../drafts-panel/drafts-panel";
import { SelectionCenterPanel } from "../selection-center/selection-center-panel";
import { buildDockPlugins, type DockPluginOptions } from "./dock-plugin";

const options = (extra: Partial<DockPluginOptions> = {}): DockPluginOptions => ({ veyra: null, onSendToAI: vi.fn(), ...extra });

describe("buildDockPlugins", () => {
  it("lists the four plugins by order, all visible", () => {
    const plugins = buildDockPlugins(options());
    expect(plugins.map(({ id, label, description, order, visible }) => ({ id, label, description, order, visible }))).toEqual([
      { id: "selection-center", label: "选题中心", description: "沉淀关键词分析与赛道报告里的选题", order: 10, visible: true },
      { id: "image-gallery", label: "生图素材", description: "生成封面、配图和视觉素材", order: 20, visible: true },
      { id: "xhs-drafts", label: "草稿箱", description: "管理和编辑待发布笔记", order: 30, visible: true },
      { id: "workspace-folders", label: "工作区", description: "管理本地文件、素材和资料", order: 40, visible: true },
    ]);
  });

  it("renders the selection center, drafts and workspace panels in their tabs", () => {
    const byId = Object.fromEntries(buildDockPlugins(options()).map((plugin) => [plugin.id, plugin.component]));
    expect(byId["selection-center"]).toBe(SelectionCenterPanel);
    expect(byId["xhs-drafts"]).toBe(DraftsPanel);
    expect(byId["workspace-folders"]).toBe(WorkspacePanel);
  });

  it.each([
    ["no counts", {}, [undefined, undefined, undefined, undefined]],
    ["both counts", { imageBadgeCount: 3, draftBadgeCount: 150 }, [undefined, 3, 150, undefined]],
  ])("badges with %s", (_name, counts, badges) => {
    expect(buildDockPlugins(options(counts)).map((plugin) => plugin.badge)).toEqual(badges);
  });

  it("makes the gallery once per options object", () => {
    const shared = options();
    const gallery = (from: DockPluginOptions) => buildDockPlugins(from).find((plugin) => plugin.id === "image-gallery")!.component;
    expect(gallery(shared)).toBe(gallery(shared));
    expect(gallery(options())).not.toBe(gallery(shared));
  });
});
