import { useUserStore } from "../lib/stores/user-store";

declare global {
  interface Window {
    __TOLVANE_AUTOMATION__?: { signOut(): Promise<void> };
  }
}

/**
 * Only a browser under WebDriver control (navigator.webdriver) gets these: the end-to-end suite
 * signs out through them, as the account panel will. Nothing is exposed to a user's session.
 */
export function exposeAutomationHooks(): void {
  if (typeof navigator === "undefined" || !navigator.webdriver) return;
  window.__TOLVANE_AUTOMATION__ = {
    signOut: () => useUserStore.getState().logOutAction(),
  };
}
