// The "AI 创作" tab's frame without the chat: the chat's place, empty, with the dock on its right,
// as the dock's own browser test mounts it (the app mounts the chat page there).
import { useCallback } from "react";

import { useMainContext, type PendingImageForAI } from "../../domain/main-context";
import { cn } from "../../ui/cn";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import { DockHost } from "./dock-host";

export function WorkbenchPage() {
  const { veyra, setPendingImageForAI } = useMainContext();
  const layoutMode = useWorkspaceLayoutStore((state) => state.layoutMode);
  const onSendToAI = useCallback((image: PendingImageForAI) => setPendingImageForAI(image), [setPendingImageForAI]);

  return (
    <div className="flex h-full min-h-0 w-full overflow-hidden">
      {/* In canvas layout the chat is a narrow pane and the drafts take the rest. */}
      <section
        aria-label="AI 创作"
        className={cn("h-full min-w-0 bg-[#F7F8FA]", layoutMode === "canvas" ? "w-[380px] shrink-0 border-r border-[#DEE0E3]" : "flex-1")}
      />
      <DockHost veyra={veyra} onSendToAI={onSendToAI} />
    </div>
  );
}
