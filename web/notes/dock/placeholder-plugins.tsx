// The dock's two plugins that are still being built: each says what the tab will hold.
import { Images, Lightbulb } from "lucide-react";

import type { PendingImageForAI } from "../../shell/main-context";
import type { RemoteClient } from "../../agent-client/types";
import { EmptyState } from "../../ui/empty-state";
import type { DockPanelProps } from "./dock-plugin";

export function SelectionCenterPlaceholder(_props: DockPanelProps) {
  return (
    <EmptyState
      className="h-full"
      icon={Lightbulb}
      title="选题中心即将上线"
      description="关键词分析与赛道报告里的选题会沉淀在这里，一键生成草稿。"
    />
  );
}

export interface ImageGalleryPlaceholderProps extends DockPanelProps {
  veyra: RemoteClient | null;
  onSendToAI: (image: PendingImageForAI) => void;
}

export function ImageGalleryPlaceholder(_props: ImageGalleryPlaceholderProps) {
  return (
    <EmptyState
      className="h-full"
      icon={Images}
      title="生图素材即将上线"
      description="AI 生成的封面、配图和视觉素材会集中在这里，可直接发给 AI 使用。"
    />
  );
}
