// Escape stops a running answer, unless the user is typing (the composer and its popups use the
// key themselves). A tool being planned is not interrupted: the call would be left half made.
import { useEffect } from "react";

import type { AgentStatus } from "../../domain/agent/conversation/types";

const INTERRUPTIBLE: ReadonlySet<AgentStatus> = new Set(["thinking", "responding", "awaiting_tool_result"]);

export const isInterruptible = (status: AgentStatus) => INTERRUPTIBLE.has(status);

const isTyping = (target: EventTarget | null) => target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement;

export function useEscapeInterrupt(status: AgentStatus, interrupt: () => unknown) {
  const active = isInterruptible(status);
  useEffect(() => {
    if (!active) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || isTyping(event.target)) return;
      event.preventDefault();
      event.stopPropagation();
      void interrupt();
    };
    document.addEventListener("keydown", onKeyDown);
    return () => document.removeEventListener("keydown", onKeyDown);
  }, [active, interrupt]);
}
