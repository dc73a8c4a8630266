// Small values the page keeps in local storage. Storage that cannot be read or written counts as
// empty: such a value is simply not kept.

// Flags the pages set as the user gets going: research has collected data, a track report is done.
export const HAS_DATA_KEY = "tolvane_has_data";
export const TRACK_COMPLETE_KEY = "tolvane_track_complete";

export function readStored(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

// `null` removes the value.
export function writeStored(key: string, value: string | null): void {
  try {
    if (value === null) localStorage.removeItem(key);
    else localStorage.setItem(key, value);
  } catch {
    // Not kept; see above.
  }
}

export const storedFlag = (key: string): boolean => readStored(key) === "true";
