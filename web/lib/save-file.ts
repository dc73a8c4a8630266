// Saving a file the page holds (an image, an attachment) to the user's downloads.
import { routedFetch } from "./routed-fetch";

// How long a save's address and frame stay: the web view reads the address only after the click
// has been handled.
const SAVE_HOLD_MS = 10_000;

let saves = 0;

// Each save's link targets a hidden frame of its own. A save is a navigation of the frame it
// targets until the web view turns it into a download, and a second save started in the same
// frame before then cancels the first: of several pictures saved in a row, only the last arrived
// when the machine was busy.
export function saveAddress(address: string, name: string): void {
  const frame = document.createElement("iframe");
  frame.name = `tolvane-save-${++saves}`;
  frame.hidden = true;
  frame.tabIndex = -1;
  frame.setAttribute("aria-hidden", "true");
  document.body.appendChild(frame);
  const anchor = document.createElement("a");
  anchor.href = address;
  anchor.download = name;
  anchor.target = frame.name;
  anchor.rel = "noopener";
  anchor.style.display = "none";
  document.body.appendChild(anchor);
  anchor.click();
  anchor.remove();
  setTimeout(() => frame.remove(), SAVE_HOLD_MS);
}

// In the desktop shell such a download lands in the user's download folder; in a browser, wherever
// it saves downloads.
export function saveBlob(blob: Blob, name: string): void {
  const address = URL.createObjectURL(blob);
  saveAddress(address, name);
  setTimeout(() => URL.revokeObjectURL(address), SAVE_HOLD_MS);
}

// Fetched first, so that a remote image is saved under our name rather than navigated to (the
// download attribute is ignored for other origins). Remote addresses go through the shell when
// the page runs in it, as the page's own origin would block reading them.
export async function fetchAndSave(address: string, name: string): Promise<void> {
  const response = address.startsWith("data:") || address.startsWith("blob:") ? await fetch(address) : await routedFetch(address);
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  saveBlob(await response.blob(), name);
}
