import { isDesktopShell, loadShellFetch } from "./shell";

const LOOPBACK_HOSTS = new Set(["localhost", "127.0.0.1", "[::1]"]);

function isLoopback(url: RequestInfo | URL): boolean {
  const base = typeof window === "undefined" ? "http://localhost/" : window.location.href;
  try {
    const address = url instanceof Request ? url.url : String(url);
    return LOOPBACK_HOSTS.has(new URL(address, base).hostname);
  } catch {
    return false;
  }
}

// Local services are reached by the web view itself; anything else goes through the shell's
// HTTP service, which is not held to the page's origin, whenever the page runs in the shell.
export async function routedFetch(url: RequestInfo | URL, init?: RequestInit): Promise<Response> {
  if (!isLoopback(url) && isDesktopShell()) {
    const shellFetch = await loadShellFetch();
    if (shellFetch) return shellFetch(url, init);
  }
  return fetch(url, init);
}
