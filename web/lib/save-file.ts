// Saving a file the page holds (an image, an attachment) to the user's downloads.
import { routedFetch } from "./routed-fetch";

export function saveAddress(address: string, name: string): void {
  const anchor = document.createElement("a");
  anchor.href = address;
  anchor.download = name;
  anchor.rel = "noopener";
  anchor.style.display = "none";
  document.body.appendChild(anchor);
  anchor.click();
  anchor.remove();
}

// In the desktop shell such a download lands in the user's download folder; in a browser, wherever
// it saves downloads.
export function saveBlob(blob: Blob, name: string): void {
  const address = URL.createObjectURL(blob);
  saveAddress(address, name);
  // The web view may read the address only after the click has been handled: it stays a while.
  setTimeout(() => URL.revokeObjectURL(address), 10_000);
}

// Fetched first, so that a remote image is saved under our name rather than navigated to (the
// download attribute is ignored for other origins). Remote addresses go through the shell when
// the page runs in it, as the page's own origin would block reading them.
export async function fetchAndSave(address: string, name: string): Promise<void> {
  const response = address.startsWith("data:") || address.startsWith("blob:") ? await fetch(address) : await routedFetch(address);
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  saveBlob(await response.blob(), name);
}
