// Saving a file the page holds (an image, an attachment) to the user's downloads.
import { routedFetch } from "./routed-fetch";
import { isDesktopShell, listen, type Unlisten } from "./shell";

// How long a save's address and frame stay: the web view reads the address only after the click
// has been handled.
const SAVE_HOLD_MS = 10_000;
// The shell says when the web view has taken a save as a download.
export const DOWNLOAD_STARTED_EVENT = "download-started";
// A save becomes a download within milliseconds; after this long without the word, the next save
// goes on anyway.
export const SAVE_TURN_MS = 5_000;

let saves = 0;

// Each save's link targets a hidden frame of its own. A save is a navigation of the frame it
// targets until the web view turns it into a download, and a second save started in the same
// frame before then cancels the first.
function clickToSave(address: string, name: string): void {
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

// In the desktop shell a save started in another frame before the one before it has become a
// download drops that one too: of two pictures saved in a row only the second arrived when the
// machine was busy. So there the saves take turns, each waiting for the shell to say that the
// one before it has started as a download.
async function clickAndWaitForDownload(address: string, name: string): Promise<void> {
  let started!: () => void;
  const download = new Promise<void>((resolve) => (started = resolve));
  let stopListening: Unlisten;
  try {
    stopListening = await listen(DOWNLOAD_STARTED_EVENT, () => started());
  } catch {
    // Without the word the saves go on as they come.
    clickToSave(address, name);
    return;
  }
  const timer = setTimeout(started, SAVE_TURN_MS);
  try {
    clickToSave(address, name);
    await download;
  } finally {
    clearTimeout(timer);
    stopListening();
  }
}

let lastTurn: Promise<void> = Promise.resolve();

// Settles once the save has been handed to the web view; in the shell, once it has started as a
// download (or SAVE_TURN_MS went by), saves waiting for the ones before them.
export function saveAddress(address: string, name: string): Promise<void> {
  if (!isDesktopShell()) {
    clickToSave(address, name);
    return Promise.resolve();
  }
  const turn = lastTurn.then(() => clickAndWaitForDownload(address, name));
  lastTurn = turn.catch(() => undefined);
  return turn;
}

// In the desktop shell such a download lands in the user's download folder; in a browser, wherever
// it saves downloads.
export async function saveBlob(blob: Blob, name: string): Promise<void> {
  const address = URL.createObjectURL(blob);
  try {
    await saveAddress(address, name);
  } finally {
    setTimeout(() => URL.revokeObjectURL(address), SAVE_HOLD_MS);
  }
}

// Fetched first, so that a remote image is saved under our name rather than navigated to (the
// download attribute is ignored for other origins). Remote addresses go through the shell when
// the page runs in it, as the page's own origin would block reading them.
export async function fetchAndSave(address: string, name: string): Promise<void> {
  const response = address.startsWith("data:") || address.startsWith("blob:") ? await fetch(address) : await routedFetch(address);
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  await saveBlob(await response.blob(), name);
}
