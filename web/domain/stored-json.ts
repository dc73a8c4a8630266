// The data service keeps AI profiles, reports and tag lists as JSON texts, and sometimes hands
// them back already parsed. A text that does not parse counts as missing, never as an error.
import { isPlainObject } from "../lib/plain-object";

/** The value a stored JSON text holds; an object or list passes as it is; null when unreadable. */
export function readStoredJson(value: unknown): unknown {
  if (typeof value !== "string") return value ?? null;
  if (value.trim() === "") return null;
  try {
    return JSON.parse(value) as unknown;
  } catch {
    return null;
  }
}

/** A stored JSON object, or null when it is missing, unreadable or not an object. */
export function readStoredObject<T extends object = Record<string, unknown>>(value: unknown): T | null {
  const parsed = readStoredJson(value);
  return isPlainObject(parsed) ? (parsed as T) : null;
}

/**
 * A stored list of texts (tags): a JSON list, or a comma-separated text the service wrote
 * without JSON. Entries are trimmed; empty ones and non-texts are dropped.
 */
export function readStoredTexts(value: unknown): string[] {
  let list: unknown = value;
  if (typeof value === "string") {
    const parsed = readStoredJson(value);
    const looksLikeJson = /^[[{]/.test(value.trim());
    list = Array.isArray(parsed) ? parsed : looksLikeJson ? [] : value.split(/[,，]/);
  }
  if (!Array.isArray(list)) return [];
  return list.flatMap((entry) => (typeof entry === "string" && entry.trim() !== "" ? [entry.trim()] : []));
}
