// Mirrors the page's token into the token file the sidecars read, so they can call the cloud on
// the signed-in user's behalf. Only the desktop shell has the file.
import { getToken } from "./cloud/auth";
import { invoke, isDesktopShell } from "./shell";

const SYNC_INTERVAL_MS = 3000;

let timer: ReturnType<typeof setInterval> | null = null;
let lastHash: string | null = null;

// 31-multiplier hash over UTF-16 code units, kept to a signed 32-bit integer, in base 36.
export function hashToken(token: string): string {
  let hash = 0;
  for (let i = 0; i < token.length; i++) hash = (Math.imul(hash, 31) + token.charCodeAt(i)) | 0;
  return hash.toString(36);
}

async function writeTokenFile(token: string): Promise<void> {
  if (!isDesktopShell()) return;
  try {
    await invoke("write_token_file", { token });
  } catch (error) {
    console.error("[TokenSync] write failed:", error);
  }
}

async function clearTokenFile(): Promise<void> {
  if (!isDesktopShell()) return;
  try {
    await invoke("clear_token_file");
  } catch (error) {
    console.error("[TokenSync] clear failed:", error);
  }
}

export function startTokenSync(): void {
  if (timer !== null) return;
  const token = getToken() ?? "";
  lastHash = hashToken(token);
  void writeTokenFile(token);
  timer = setInterval(() => {
    const current = getToken() ?? "";
    const hash = hashToken(current);
    if (hash === lastHash) return;
    lastHash = hash;
    void writeTokenFile(current);
    console.info("[TokenSync] token updated");
  }, SYNC_INTERVAL_MS);
}

export function stopTokenSync(): void {
  if (timer !== null) clearInterval(timer);
  timer = null;
  lastHash = null;
  void clearTokenFile();
}
