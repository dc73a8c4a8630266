// Keeps oversized images out of every file input of the page without touching the inputs: a
// capture-phase listener on the document sees each choice first, swaps large images for their
// compressed copies and hands the page a fresh "change" event; an image over the limit is refused.
import { useEffect } from "react";

import { compressLargeImage, ImageTooLargeError, isLargeImage } from "./image-utils";

// The events this listener dispatched itself, which it lets through without a second look.
const redispatched = new WeakSet<Event>();

function fileListOf(files: File[]): FileList {
  const transfer = new DataTransfer();
  for (const file of files) transfer.items.add(file);
  return transfer.files;
}

async function replaceFiles(input: HTMLInputElement, files: File[]): Promise<void> {
  try {
    const results = await Promise.all(files.map(compressLargeImage));
    input.files = fileListOf(results);
    const change = new Event("change", { bubbles: true });
    redispatched.add(change);
    input.dispatchEvent(change);
  } catch (error) {
    if (error instanceof ImageTooLargeError) {
      window.alert(error.message);
      input.value = "";
      return;
    }
    console.error("图片处理失败:", error);
  }
}

function onChange(event: Event): void {
  if (redispatched.has(event)) return;
  const input = event.target;
  if (!(input instanceof HTMLInputElement) || input.type !== "file") return;
  const { files } = input;
  if (!files || files.length === 0 || !Array.from(files).some(isLargeImage)) return;

  event.preventDefault();
  event.stopImmediatePropagation();
  void replaceFiles(input, Array.from(files));
}

export function useLargeImageInterceptor(): void {
  useEffect(() => {
    document.addEventListener("change", onChange, true);
    return () => document.removeEventListener("change", onChange, true);
  }, []);
}
