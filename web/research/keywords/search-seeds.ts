// Search seeds that onboarding hands to keyword research: the storage keys, the one writer and the
// readers. The onboarding wizard writes them and navigates with `autoSeeds`; the keyword research
// page takes them once and starts collecting; blogger discovery only looks at them.
import { readStored, writeStored } from "../../lib/stored-value";

export const SEARCH_SEEDS_KEY = "tolvane_search_seeds";
/** An older key holding the same JSON array; read when the first is empty, removed with it. */
export const INITIAL_KEYWORDS_KEY = "tolvane_initial_keywords";
export const MAX_SEEDS = 3;

/** What the navigation into keyword research may carry. */
export interface SeedNavigationState {
  autoSeeds?: unknown;
  autoSeed?: unknown;
}

/**
 * The seeds of a list: texts only, trimmed, blanks and repeats dropped, the first three kept. A
 * value that is not a list gives none.
 */
export function normalizeSeeds(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  const seeds: string[] = [];
  for (const entry of value) {
    if (typeof entry !== "string") continue;
    const seed = entry.trim();
    if (seed === "" || seeds.includes(seed)) continue;
    seeds.push(seed);
    if (seeds.length === MAX_SEEDS) break;
  }
  return seeds;
}

function storedList(key: string): string[] {
  const text = readStored(key);
  if (text === null) return [];
  try {
    return normalizeSeeds(JSON.parse(text));
  } catch {
    return [];
  }
}

/**
 * Stores the seeds (normalised) under the seeds key and answers what was stored, which is also
 * what the navigation's `autoSeeds` should carry. A storage that cannot be written keeps nothing.
 */
export function writeSearchSeeds(seeds: readonly string[]): string[] {
  const stored = normalizeSeeds(seeds);
  writeStored(SEARCH_SEEDS_KEY, JSON.stringify(stored));
  return stored;
}

/** The stored seeds without consuming them: the seeds key, else the older key. */
export function peekStoredSeeds(): string[] {
  const seeds = storedList(SEARCH_SEEDS_KEY);
  return seeds.length > 0 ? seeds : storedList(INITIAL_KEYWORDS_KEY);
}

export function clearStoredSeeds(): void {
  writeStored(SEARCH_SEEDS_KEY, null);
  writeStored(INITIAL_KEYWORDS_KEY, null);
}

function navigationSeeds(state: unknown): string[] {
  if (state === null || typeof state !== "object") return [];
  const { autoSeeds, autoSeed } = state as SeedNavigationState;
  const listed = normalizeSeeds(autoSeeds);
  if (listed.length > 0) return listed;
  return normalizeSeeds([autoSeed]);
}

/**
 * Consumes the seeds left for keyword research: the navigation's `autoSeeds`, else its `autoSeed`,
 * else the stored ones. When any are found both keys are removed, so a second visit starts nothing.
 */
export function takeOnboardingSeeds(navigationState: unknown): string[] {
  const fromNavigation = navigationSeeds(navigationState);
  const seeds = fromNavigation.length > 0 ? fromNavigation : peekStoredSeeds();
  if (seeds.length > 0) clearStoredSeeds();
  return seeds;
}
