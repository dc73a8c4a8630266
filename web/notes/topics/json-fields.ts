// Readers for the free JSON that analyses and stored topics carry: anything of the wrong shape
// reads as nothing rather than breaking the topic built from it.
import { isPlainObject } from "../../lib/plain-object";

export type Fields = Record<string, unknown>;

/** A value that may arrive as JSON text or already parsed; unparsable text gives undefined. */
export function parsedJson(value: unknown): unknown {
  if (typeof value !== "string") return value;
  try {
    return JSON.parse(value);
  } catch {
    return undefined;
  }
}

export const objectOf = (value: unknown): Fields => (isPlainObject(value) ? value : {});

export const listOf = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

/** The plain objects of a list, for lists of records. */
export const recordsOf = <T>(value: unknown): T[] => listOf(value).filter(isPlainObject) as T[];

export const textOf = (value: unknown): string | undefined => (typeof value === "string" ? value : undefined);

export const textsOf = (value: unknown): string[] => listOf(value).filter((item): item is string => typeof item === "string");

export const numberOf = (value: unknown): number | undefined => (typeof value === "number" && Number.isFinite(value) ? value : undefined);

/** An object without the keys whose value is undefined, so that payloads and contexts stay lean. */
export function compact<T extends object>(value: T): T {
  return Object.fromEntries(Object.entries(value).filter(([, entry]) => entry !== undefined)) as T;
}
