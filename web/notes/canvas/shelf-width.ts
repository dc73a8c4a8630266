// The width of the canvas editor's shelf, kept in local storage.
import { readStored, writeStored } from "../../lib/stored-value";

export const SHELF_WIDTH_KEY = "canvas-shelf-width-v1";
export const SHELF_DEFAULT = 288;
export const SHELF_MIN = 240;
export const SHELF_MAX = 640;

export const clampShelfWidth = (width: number) => Math.min(SHELF_MAX, Math.max(SHELF_MIN, Math.round(width)));

/** The stored width when it is a number within 240..640, else the default. */
export function storedShelfWidth(): number {
  const stored = readStored(SHELF_WIDTH_KEY);
  const width = stored === null || stored.trim() === "" ? NaN : Number(stored);
  return Number.isFinite(width) && width >= SHELF_MIN && width <= SHELF_MAX ? width : SHELF_DEFAULT;
}

export const storeShelfWidth = (width: number) => writeStored(SHELF_WIDTH_KEY, String(width));

export const canvasGrid = (width: number) => `minmax(420px, 1fr) 6px ${width}px`;
