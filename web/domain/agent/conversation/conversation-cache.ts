// Keeps a conversation's state for a few minutes while the user looks at another one, so that
// switching back shows it at once. Shared by every agent hook of the page; each hook writes only
// the entry of the conversation it shows.
import { createTagLogger } from "../../../lib/tag-logger";
import { copyConversationState, type ConversationState } from "./types";

export const CACHE_LIFETIME_MS = 300_000;
export const CACHE_SWEEP_INTERVAL_MS = 60_000;

interface CachedConversation {
  state: ConversationState;
  timestamp: number;
}

const log = createTagLogger("ui/conversationCache");
const entries = new Map<string, CachedConversation>();
let sweepTimer: ReturnType<typeof setInterval> | null = null;

const isExpired = (entry: CachedConversation, now: number) => now - entry.timestamp > CACHE_LIFETIME_MS;

export const conversationCache = {
  save(imageId: string, state: ConversationState): void {
    if (state.conversations.length === 0 && state.streamingText === "") return;
    entries.set(imageId, { state: copyConversationState(state), timestamp: Date.now() });
    log.debug("Saved conversation state to cache", { imageId, entries: state.conversations.length });
  },

  get(imageId: string): ConversationState | null {
    const entry = entries.get(imageId);
    if (!entry) return null;
    if (isExpired(entry, Date.now())) {
      entries.delete(imageId);
      log.debug("Cache entry expired", { imageId });
      return null;
    }
    log.debug("Restored conversation state from cache", { imageId, entries: entry.state.conversations.length });
    return entry.state;
  },

  sweep(): void {
    const now = Date.now();
    let removed = 0;
    for (const [imageId, entry] of entries) {
      if (!isExpired(entry, now)) continue;
      entries.delete(imageId);
      ++removed;
    }
    if (removed > 0) log.debug("Cleaned up expired cache entries", { count: removed });
  },

  clear(): void {
    entries.clear();
  },
};

// The sweep must not keep a node process (tests, tools) alive by itself.
export function startCacheSweep(): void {
  stopCacheSweep();
  const timer = setInterval(() => conversationCache.sweep(), CACHE_SWEEP_INTERVAL_MS);
  (timer as { unref?: () => void }).unref?.();
  sweepTimer = timer;
}

export function stopCacheSweep(): void {
  if (sweepTimer !== null) clearInterval(sweepTimer);
  sweepTimer = null;
}

startCacheSweep();
