import { invoke, isDesktopShell } from "./shell";

const SESSION_KEY = "update_checked";
const CHECK_DELAY_MS = 5000;

// Lives as long as the page; the session key outlives a reload of it.
let checked = false;

function readSessionFlag(): string | null {
  try {
    return window.sessionStorage.getItem(SESSION_KEY);
  } catch {
    return null;
  }
}

function writeSessionFlag(): void {
  try {
    window.sessionStorage.setItem(SESSION_KEY, "true");
  } catch {
    // Storage may be refused (private mode); the page-wide flag still stops a second check.
  }
}

async function runSilentCheck(): Promise<void> {
  console.log("[Updater] Auto-checking for updates...");
  try {
    if (!isDesktopShell()) throw new Error("not running inside the desktop shell");
    const result = await invoke("check_for_updates_silent");
    console.log("[Updater] Auto-check result:", result);
  } catch (error) {
    console.warn("[Updater] Auto-check failed (silent):", error);
  }
}

/** Checks for a newer release once per session, a few seconds after start; the native side shows any dialog. */
export function scheduleSilentUpdateCheck(): void {
  if (checked) {
    console.log("[Updater] Already checked, skipping...");
    return;
  }
  if (readSessionFlag() === "true") {
    console.log("[Updater] Already checked in this session, skipping...");
    checked = true;
    return;
  }
  console.log("[Updater] Setting up auto-check...");
  checked = true;
  writeSessionFlag();
  setTimeout(() => void runSilentCheck(), CHECK_DELAY_MS);
}
