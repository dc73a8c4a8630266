import { Compass, PenLine } from "lucide-react";

import { Button } from "../../ui/button";
import { EmptyState } from "../../ui/empty-state";

export interface CreationStartProps {
  onStartCreate: () => void;
  onGoToSelectionCenter: () => void;
  variant?: "default" | "immersive";
}

const TEXTS = {
  default: { title: "先从选题中心开始", topic: "去选题中心", blank: "直接写空白笔记" },
  immersive: { title: "围绕一篇笔记开始", topic: "从选题进入", blank: "空白起步" },
} as const;

/** What the drafts plugin shows while there is no draft yet. */
export function CreationStart({ onStartCreate, onGoToSelectionCenter, variant = "default" }: CreationStartProps) {
  const texts = TEXTS[variant];
  return (
    <EmptyState
      icon={PenLine}
      title={texts.title}
      description={variant === "default" ? "当前还没有待处理草稿。先沉淀选题，再把选题开成可发布的笔记。" : undefined}
      action={
        <div className="flex flex-wrap justify-center gap-2">
          <Button size="sm" onClick={onGoToSelectionCenter}>
            <Compass />
            {texts.topic}
          </Button>
          <Button size="sm" variant="outline" onClick={onStartCreate}>
            {texts.blank}
          </Button>
        </div>
      }
    />
  );
}
