// Which of the files the user adds become attachments, and of which kind.
import { randomBase36 } from "./random-base36";

export type AttachmentType = "image" | "file";

export interface Attachment {
  // Time in ms, "_", 7 base-36 characters.
  id: string;
  file: File;
  type: AttachmentType;
  // A data URL, for images once it has been read.
  preview?: string;
  error?: string;
}

export interface AttachmentRules {
  maxAttachments: number;
  maxFileSize: number;
  acceptedImageTypes: readonly string[];
  acceptedFileTypes: readonly string[];
  acceptAllFileTypes: boolean;
}

export const DEFAULT_ATTACHMENT_RULES: AttachmentRules = {
  maxAttachments: 10,
  maxFileSize: 5 * 1024 * 1024,
  acceptedImageTypes: ["image/jpeg", "image/png", "image/gif", "image/webp"],
  acceptedFileTypes: ["application/pdf"],
  acceptAllFileTypes: true,
};

export interface TakenFile<F> {
  file: F;
  type: AttachmentType;
}

// Files in order until the pane holds `maxAttachments` (those taken in this batch count); a file
// too large or of a refused type is skipped without a word.
export function takeBatch<F extends { size: number; type: string }>(files: readonly F[], held: number, rules: AttachmentRules): TakenFile<F>[] {
  const taken: TakenFile<F>[] = [];
  for (const file of files) {
    if (held + taken.length >= rules.maxAttachments) break;
    if (file.size > rules.maxFileSize) continue;
    const isImage = rules.acceptedImageTypes.includes(file.type);
    if (!rules.acceptAllFileTypes && !isImage && !rules.acceptedFileTypes.includes(file.type)) continue;
    taken.push({ file, type: isImage ? "image" : "file" });
  }
  return taken;
}

export function attachmentId(now: number = Date.now(), random: () => number = Math.random): string {
  return `${now}_${randomBase36(7, random)}`;
}
