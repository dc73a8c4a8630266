// The dock's plugin that is still being built: it says what the tab will hold.
import { Lightbulb } from "lucide-react";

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
