// Navigation for code outside components (the cloud client's sign-out, for one). The router
// registers its navigate function here (see NavigatorBridge).
export type NavigateFunction = (path: string) => void;

let storedNavigator: NavigateFunction | null = null;

export function setNavigator(navigate: NavigateFunction | null): void {
  storedNavigator = navigate;
}

export function navigateTo(path: string): void {
  if (storedNavigator) {
    storedNavigator(path);
    return;
  }
  // A history router ignores the location hash; it follows the history and hears popstate.
  window.history.pushState(null, "", path);
  window.dispatchEvent(new PopStateEvent("popstate", { state: null }));
}
