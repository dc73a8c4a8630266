// The "recent" tab's pictures: every picture the image tasks produced, newest first.
import type { ImageTask } from "../../domain/images/image-tasks";

const SNIPPET_LENGTH = 50;
const MINUTE_MS = 60_000;
const HOUR_MS = 60 * MINUTE_MS;
const DAY_MS = 24 * HOUR_MS;

export interface RecentImage {
  id: string;
  url: string;
  prompt: string;
  createdAt: number;
}

// "thought" pictures are the model's working sketches, not results.
export function buildRecentImages(tasks: Iterable<ImageTask>): RecentImage[] {
  const images: RecentImage[] = [];
  for (const task of tasks) {
    if (task.status !== "completed") continue;
    for (const image of task.images) {
      if (image.type === "thought" || image.url === "") continue;
      images.push({ id: image.id, url: image.url, prompt: task.prompt, createdAt: task.createdAt });
    }
  }
  // A stable sort keeps each task's pictures in their own order.
  return images.sort((a, b) => b.createdAt - a.createdAt);
}

export function filterByPrompt(images: readonly RecentImage[], search: string): readonly RecentImage[] {
  const needle = search.trim().toLowerCase();
  if (needle === "") return images;
  return images.filter((image) => image.prompt.toLowerCase().includes(needle));
}

// By characters, so that an emoji is never cut in half.
export function promptSnippet(prompt: string): string {
  return Array.from(prompt).slice(0, SNIPPET_LENGTH).join("");
}

// A clock a little behind the server's makes fresh pictures look future; they are "刚刚" too.
export function ageText(createdAt: number, now: number): string {
  const elapsed = now - createdAt;
  if (elapsed < MINUTE_MS) return "刚刚";
  if (elapsed < HOUR_MS) return `${Math.floor(elapsed / MINUTE_MS)} 分钟前`;
  if (elapsed < DAY_MS) return `${Math.floor(elapsed / HOUR_MS)} 小时前`;
  return `${Math.floor(elapsed / DAY_MS)} 天前`;
}
