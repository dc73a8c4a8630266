// The dock's plugins: what each tab is called, where it sits and what it renders.
import { FileText, FolderOpen, Images, Lightbulb, type LucideIcon } from "lucide-react";
import { createElement, type ComponentType } from "react";

import type { RemoteClient } from "../../lib/agent-client/types";
import { ImageGalleryPlugin } from "../../images";
import type { PendingImageForAI } from "../../domain/main-context";
import { WorkspacePanel } from "../../workspace";
import { DraftsPanel } from "../drafts-panel/drafts-panel";
import { SelectionCenterPanel } from "../selection-center/selection-center-panel";
import type { DockTabId } from "../workspace-layout-store";

export interface DockPanelProps {
  isActive: boolean;
  onClose: () => void;
}

export interface DockPlugin {
  id: DockTabId;
  label: string;
  description: string;
  icon: LucideIcon;
  badge?: number;
  order: number;
  component: ComponentType<DockPanelProps>;
  visible: boolean;
}

export interface DockPluginOptions {
  veyra: RemoteClient | null;
  onSendToAI: (image: PendingImageForAI) => void;
  imageBadgeCount?: number;
  draftBadgeCount?: number;
}

// One gallery component per options object: a new component type would remount the gallery and
// drop its state on every rebuild of the list.
const galleries = new WeakMap<DockPluginOptions, ComponentType<DockPanelProps>>();

function galleryFor(options: DockPluginOptions): ComponentType<DockPanelProps> {
  let gallery = galleries.get(options);
  if (!gallery) {
    const { veyra, onSendToAI } = options;
    gallery = (props: DockPanelProps) => createElement(ImageGalleryPlugin, { ...props, veyra, onSendToAI });
    galleries.set(options, gallery);
  }
  return gallery;
}

export function buildDockPlugins(options: DockPluginOptions): DockPlugin[] {
  const plugins: DockPlugin[] = [
    {
      id: "selection-center",
      label: "选题中心",
      description: "沉淀关键词分析与赛道报告里的选题",
      icon: Lightbulb,
      order: 10,
      component: SelectionCenterPanel,
      visible: true,
    },
    {
      id: "image-gallery",
      label: "生图素材",
      description: "生成封面、配图和视觉素材",
      icon: Images,
      badge: options.imageBadgeCount,
      order: 20,
      component: galleryFor(options),
      visible: true,
    },
    {
      id: "xhs-drafts",
      label: "草稿箱",
      description: "管理和编辑待发布笔记",
      icon: FileText,
      badge: options.draftBadgeCount,
      order: 30,
      component: DraftsPanel,
      visible: true,
    },
    {
      id: "workspace-folders",
      label: "工作区",
      description: "管理本地文件、素材和资料",
      icon: FolderOpen,
      order: 40,
      component: WorkspacePanel,
      visible: true,
    },
  ];
  return plugins.sort((a, b) => a.order - b.order);
}
