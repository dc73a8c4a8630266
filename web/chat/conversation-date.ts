// The date a conversation list shows beside a conversation's title.
import type { ImageRecord } from "../lib/agent-client/types";

// Read in this order when the id carries no time.
const TIME_FIELDS = ["updatedAt", "updateTime", "createdAt", "createTime", "timestamp", "time"] as const;

// Ids the page makes read "<prefix>_<milliseconds>_<random>"; only digits count as a time there
// (an empty piece would otherwise read as 0, the first of January 1970).
function timeInId(imageId: string): number | undefined {
  const piece = imageId.split("_")[1];
  return piece !== undefined && /^\d+$/.test(piece) ? Number(piece) : undefined;
}

function timeOfField(value: unknown): number | undefined {
  if (typeof value === "number") return Number.isFinite(value) ? value : undefined;
  if (typeof value === "string" && value.trim() !== "") {
    const parsed = Date.parse(value);
    return Number.isNaN(parsed) ? undefined : parsed;
  }
  return undefined;
}

// The first usable time among the record's own time fields, in milliseconds since the epoch.
export function recordTime(image: ImageRecord): number | undefined {
  for (const field of TIME_FIELDS) {
    const time = timeOfField(image[field]);
    if (time !== undefined) return time;
  }
  return undefined;
}

// Milliseconds since the epoch, or undefined when nothing gives a usable time.
export function conversationTime(image: ImageRecord): number | undefined {
  return timeInId(image.imageId) ?? recordTime(image);
}

// Month and day in the reader's local form; empty when the conversation has no usable time.
export function conversationDateLabel(image: ImageRecord, locale?: string): string {
  const time = conversationTime(image);
  if (time === undefined) return "";
  const date = new Date(time);
  if (Number.isNaN(date.getTime())) return "";
  return date.toLocaleDateString(locale, { month: "numeric", day: "numeric" });
}
