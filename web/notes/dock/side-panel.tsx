// The dock itself. In panel layout a resizable column with a tab row showing the chosen plugin; in
// canvas layout it fills the remaining space and always shows the drafts plugin.
import type { MouseEvent as ReactMouseEvent } from "react";

import type { DockTabId, LayoutMode } from "../workspace-layout-store";
import type { DockPlugin } from "./dock-plugin";
import { PluginTabBar } from "./plugin-tab-bar";
import { usePanelResize } from "./use-panel-resize";

export interface SidePanelProps {
  isOpen: boolean;
  onClose: () => void;
  plugins: DockPlugin[];
  activeTabId: DockTabId;
  onTabChange: (tabId: DockTabId) => void;
  defaultWidth?: number;
  minWidth?: number;
  maxWidth?: number;
  layoutMode?: LayoutMode;
}

const CANVAS_PLUGIN: DockTabId = "xhs-drafts";

export function SidePanel({
  isOpen,
  onClose,
  plugins: allPlugins,
  activeTabId,
  onTabChange,
  defaultWidth = 420,
  minWidth = 360,
  maxWidth = 600,
  layoutMode = "panel",
}: SidePanelProps) {
  // Held here so that the width the user chose survives closing the panel and switching layouts.
  const { width, startDrag } = usePanelResize({ defaultWidth, minWidth, maxWidth });
  if (!isOpen) return null;
  const plugins = allPlugins.filter((plugin) => plugin.visible !== false);
  if (layoutMode === "canvas") {
    return <CanvasPanel plugin={plugins.find((plugin) => plugin.id === CANVAS_PLUGIN)} onClose={onClose} />;
  }
  return (
    <ResizablePanel
      plugins={plugins}
      activeTabId={activeTabId}
      onTabChange={onTabChange}
      onClose={onClose}
      width={width}
      bounds={[minWidth, maxWidth]}
      onResizeStart={startDrag}
    />
  );
}

function CanvasPanel({ plugin, onClose }: { plugin: DockPlugin | undefined; onClose: () => void }) {
  const Plugin = plugin?.component;
  return (
    <aside aria-label="工作台面板" data-layout="canvas" className="relative flex h-full min-w-0 flex-1 flex-col overflow-hidden bg-card">
      {Plugin && <Plugin isActive onClose={onClose} />}
    </aside>
  );
}

interface ResizablePanelProps extends Pick<SidePanelProps, "plugins" | "activeTabId" | "onTabChange" | "onClose"> {
  width: number;
  bounds: [number, number];
  onResizeStart: (event: ReactMouseEvent) => void;
}

function ResizablePanel({ plugins, activeTabId, onTabChange, onClose, width, bounds, onResizeStart }: ResizablePanelProps) {
  // A hidden or unknown tab shows the first plugin rather than an empty panel.
  const active = plugins.find((plugin) => plugin.id === activeTabId) ?? plugins[0];
  const Plugin = active?.component;

  return (
    <aside
      aria-label="工作台面板"
      data-layout="panel"
      style={{ width }}
      className="relative flex h-full shrink-0 flex-col border-l border-[#DEE0E3] bg-card"
    >
      <div
        role="separator"
        aria-orientation="vertical"
        aria-label="调整面板宽度"
        aria-valuenow={width}
        aria-valuemin={bounds[0]}
        aria-valuemax={bounds[1]}
        onMouseDown={onResizeStart}
        className="absolute inset-y-0 -left-1 z-10 w-2 cursor-col-resize transition-colors hover:bg-[#3370FF]/20"
      />
      <PluginTabBar plugins={plugins} activeTabId={active?.id ?? activeTabId} onTabChange={onTabChange} onClose={onClose} />
      <div className="relative min-h-0 flex-1 overflow-hidden">{Plugin && <Plugin key={active.id} isActive onClose={onClose} />}</div>
    </aside>
  );
}
