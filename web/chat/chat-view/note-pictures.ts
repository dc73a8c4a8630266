// A hot note's pictures ready for the image pipeline. The library hands them over as addresses or
// as base-64 text (a data URL or bare); the latter become JPEG files named after the note.
import { createTagLogger } from "../../lib/tag-logger";
import type { ImageListItem } from "../../domain/message-markers";
import type { ImageHandlerResult } from "../use-image-handler";
import type { HotNoteReference } from "./types";

const log = createTagLogger("Chat");

export type HandleImages = (
  items: readonly File[] | readonly string[],
  source: string,
  metadata?: Record<string, unknown>,
) => Promise<ImageHandlerResult>;

export const noteIdOf = (note: HotNoteReference) => note.noteId || note.id || "";

// The id comes from outside: only these characters may reach a file name.
export const fileSafeId = (noteId: string) => noteId.replace(/[^A-Za-z0-9_-]/g, "") || "note";

function base64ToFile(entry: string, name: string): File {
  const comma = entry.startsWith("data:") ? entry.indexOf(",") : -1;
  const binary = atob(entry.slice(comma + 1).replace(/\s+/g, ""));
  const bytes = Uint8Array.from(binary, (character) => character.charCodeAt(0));
  return new File([bytes], name, { type: "image/jpeg" });
}

export interface NotePictureInputs {
  files: File[];
  urls: string[];
}

export function decodeNotePictures(note: HotNoteReference): NotePictureInputs {
  const id = fileSafeId(noteIdOf(note));
  const inputs: NotePictureInputs = { files: [], urls: [] };
  (note.imageList ?? []).forEach((entry, i) => {
    if (typeof entry !== "string" || entry === "") return;
    if (entry.startsWith("http")) {
      inputs.urls.push(entry);
      return;
    }
    try {
      inputs.files.push(base64ToFile(entry, `note_${id}_${i}.jpg`));
    } catch (error) {
      log.warn("Failed to decode reference picture:", { index: i, error });
    }
  });
  return inputs;
}

// Files and addresses take different roads through the pipeline; a note may hold both. A road
// that fails leaves its pictures out, so the note still goes with the others.
export async function processNotePictures(note: HotNoteReference, handleImages: HandleImages): Promise<ImageListItem[]> {
  const { files, urls } = decodeNotePictures(note);
  const metadata = { noteId: noteIdOf(note), noteTitle: note.title ?? "" };
  const batches: (readonly File[] | readonly string[])[] = [files, urls].filter((batch) => batch.length > 0);
  const images: ImageListItem[] = [];
  for (const batch of batches) {
    try {
      const result = await handleImages(batch, "note-reference", metadata);
      if (result.success) images.push(...result.images);
      else log.warn("Reference pictures failed:", result.error);
    } catch (error) {
      log.error("Reference pictures failed:", error);
    }
  }
  return images.map((image, i) => ({ ...image, index: i + 1 }));
}
