// How what the user composed becomes the message handed to the owner: which road a send takes,
// and the part lists of the roads that need work first (pasted pictures, attachments).
import type { ContentPart, MessageContent } from "../../lib/agent-client/types";
import type { ImageHandlerResult } from "../use-image-handler";
import { writeNoteToken } from "../../domain/note-token";
import type { Attachment } from "./attachment-batch";
import { stripMentions } from "./mentions";
import { extractPastedPictures, type PastedPicture } from "./pasted-pictures";
import type { SavedUpload } from "./save-upload";
import type { ImageAttachmentNotice, MentionAgent } from "./types";

export interface NoteReference {
  id: string;
  title: string;
}

export interface ComposerState {
  text: string;
  note: NoteReference | null;
  attachments: readonly Attachment[];
  mentioned: readonly MentionAgent[];
  // The owner takes mention sends (gave `onMentionSend`).
  mentionSend: boolean;
  // The owner holds something of its own for the next message (a note card, a picture), so an
  // empty text still sends.
  ownerPending?: boolean;
}

export type SendPlan =
  | { road: "nothing" }
  | { road: "mention"; agents: MentionAgent[]; text: string }
  | { road: "text"; text: string }
  | { road: "pasted"; text: string; pictures: PastedPicture[] }
  // The note reference does not travel on this road.
  | { road: "attachments"; text: string; attachments: Attachment[] };

export function planSend({ text, note, attachments, mentioned, mentionSend, ownerPending = false }: ComposerState): SendPlan {
  const trimmed = text.trim();
  if (trimmed === "" && attachments.length === 0 && !note && !ownerPending) return { road: "nothing" };
  if (mentioned.length > 0 && mentionSend) {
    return { road: "mention", agents: [...mentioned], text: stripMentions(trimmed, mentioned) };
  }
  if (attachments.length > 0) return { road: "attachments", text: trimmed, attachments: [...attachments] };
  const message = note ? writeNoteToken(note.id, note.title, trimmed) : trimmed;
  const pasted = extractPastedPictures(message);
  if (pasted.pictures.length > 0) return { road: "pasted", text: pasted.text, pictures: pasted.pictures };
  return { road: "text", text: message };
}

export async function buildPastedMessage(
  text: string,
  pictures: readonly PastedPicture[],
  recompress: (picture: PastedPicture) => Promise<PastedPicture>,
): Promise<ContentPart[]> {
  const parts: ContentPart[] = text === "" ? [] : [{ type: "text", text }];
  for (const picture of pictures) {
    const sent = await recompress(picture);
    parts.push({ type: "image", data: sent.data, mediaType: sent.mediaType, name: "pasted-image" });
  }
  return parts;
}

// The hidden list of saved uploads that tells the agent which files to read.
export const filesMarker = (references: readonly string[]) => `<!--FILES:${references.join("|")}-->`;

export interface AttachmentSend {
  text: string;
  attachments: readonly Attachment[];
  imageId?: string | null;
  containerId?: string | null;
}

export interface AttachmentServices {
  saveUpload(file: File, imageId: string, containerId: string | null | undefined): Promise<SavedUpload>;
  handleImages(files: File[], source: string): Promise<ImageHandlerResult>;
  fileToBase64(file: File): Promise<string>;
}

export type AttachmentOutcome =
  | { ok: true; content: MessageContent | null; notices: ImageAttachmentNotice[] }
  | { ok: false; error: string };

async function fileData(attachment: Attachment, send: AttachmentSend, services: AttachmentServices): Promise<SavedUpload> {
  if (!send.imageId) {
    console.log("[File] No imageId provided, using base64 fallback");
    return { saved: false, base64: await services.fileToBase64(attachment.file) };
  }
  try {
    return await services.saveUpload(attachment.file, send.imageId, send.containerId);
  } catch {
    return { saved: false, base64: await services.fileToBase64(attachment.file) };
  }
}

function noticeFor(image: { url: string; path?: string; metadata?: unknown }, attachment: Attachment | undefined): ImageAttachmentNotice {
  const filename = (image.metadata as { filename?: unknown } | null | undefined)?.filename;
  const notice: ImageAttachmentNotice = { url: image.url, filename: typeof filename === "string" ? filename : (attachment?.file.name ?? "") };
  if (image.path) notice.path = image.path;
  return notice;
}

const isTextPart = (part: ContentPart): part is Extract<ContentPart, { type: "text" }> => part.type === "text";

// Makes the first text part `text(old)`, or puts a text part `text("")` at the front.
function setFirstText(parts: ContentPart[], text: (old: string) => string): void {
  const first = parts.find(isTextPart);
  if (first) first.text = text(first.text);
  else parts.unshift({ type: "text", text: text("") });
}

export async function buildAttachmentMessage(send: AttachmentSend, services: AttachmentServices): Promise<AttachmentOutcome> {
  const parts: ContentPart[] = send.text === "" ? [] : [{ type: "text", text: send.text }];
  const saved: string[] = [];
  for (const attachment of send.attachments.filter((held) => held.type === "file")) {
    const data = await fileData(attachment, send, services);
    if (data.saved) saved.push(data.reference);
    const { file } = attachment;
    parts.push({
      type: "file",
      data: data.saved ? data.reference : data.base64,
      mediaType: file.type || "application/octet-stream",
      filename: file.name,
    });
  }
  const hasFiles = parts.some((part) => part.type === "file");
  const images = send.attachments.filter((held) => held.type === "image");

  if (images.length === 0) {
    // The marker leads, so that the agent knows of the files before it reads the request.
    setFirstText(parts, () => (saved.length > 0 ? filesMarker(saved) : "") + send.text);
    return { ok: true, content: parts.length > 0 ? parts : null, notices: [] };
  }

  const result = await services.handleImages(
    images.map((image) => image.file),
    "upload",
  );
  if (!result.success) return { ok: false, error: result.error };
  const notices = result.images.map((image, i) => noticeFor(image, images[i]));
  if (!hasFiles) return { ok: true, content: send.text, notices };
  if (saved.length > 0) {
    const marker = filesMarker(saved);
    setFirstText(parts, (old) => (old === "" ? marker : `${old}\n${marker}`));
  } else {
    setFirstText(parts, (old) => old);
  }
  return { ok: true, content: parts, notices };
}
