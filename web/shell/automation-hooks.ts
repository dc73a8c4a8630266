import type { ConversationEntry, AgentStatus } from "../domain/agent/conversation/types";
import { useUserStore } from "../lib/stores/user-store";

export interface AutomationAgentState {
  conversations: ConversationEntry[];
  streamingText: string;
  status: AgentStatus;
}

export interface AutomationHooks {
  signOut(): Promise<void>;
  // Present while the signed-in frame is shown.
  agent?: {
    send(text: string): Promise<void>;
    state(): AutomationAgentState;
  };
}

declare global {
  interface Window {
    __TOLVANE_AUTOMATION__?: AutomationHooks;
  }
}

// A browser under WebDriver control says so in navigator.webdriver; a user's never does.
export function isUnderAutomation(): boolean {
  return typeof navigator !== "undefined" && navigator.webdriver === true;
}

/**
 * Only a browser under WebDriver control gets these: the end-to-end suite signs out through them,
 * as the account panel will, and talks to an agent through the frame's probe. Nothing is exposed
 * to a user's session.
 */
export function exposeAutomationHooks(): void {
  if (!isUnderAutomation()) return;
  window.__TOLVANE_AUTOMATION__ = {
    signOut: () => useUserStore.getState().logOutAction(),
  };
}
