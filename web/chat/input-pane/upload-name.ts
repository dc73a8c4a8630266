// The name an attached file gets in the conversation's upload folder: the name without its last
// extension made plain, the time and a random tag (so that two files of one name do not meet),
// then the extension (the whole name when it has none: "README" → "README_<ms>_<r>.README").
import { randomBase36 } from "./random-base36";

export interface UploadNameSource {
  now?: () => number;
  random?: () => number;
}

export function uploadFileName(fileName: string, { now = Date.now, random = Math.random }: UploadNameSource = {}): string {
  const dot = fileName.lastIndexOf(".");
  const stem = dot < 0 ? fileName : fileName.slice(0, dot);
  const extension = dot < 0 ? fileName : fileName.slice(dot + 1);
  const plainStem = stem.replace(/[^A-Za-z0-9_-]/g, "_");
  // The extension is kept as it is, except what could make it a path of its own.
  const safeExtension = extension.replace(/[/\\\u0000-\u001f]/g, "_");
  return `${plainStem}_${now()}_${randomBase36(6, random)}.${safeExtension}`;
}
