// What a user entry shows, read from the message as it was sent: the machine-readable context in
// its text becomes cards and chips, and the bubble keeps only what the user wrote.
import type { ContentPart, MessageContent } from "../lib/agent-client/types";
import { parseActionMarker, parseFilesMarker, stripHiddenMarkers } from "../domain/message-markers";
import { parseNoteToken } from "../domain/note-token";
import { parseHotNoteRequest, type HotNoteRequest } from "./hot-note-request";

export type ImagePart = Extract<ContentPart, { type: "image" }>;
export type FilePart = Extract<ContentPart, { type: "file" }>;

export type UserEntryView =
  | { kind: "action"; title: string; subtitle: string }
  | { kind: "hot-note"; note: HotNoteRequest; images: ImagePart[]; bubble: string | null }
  | {
      kind: "message";
      noteToken: { id: string; title: string } | null;
      bubble: string | null;
      images: ImagePart[];
      files: FilePart[];
      chips: { path: string; name: string }[];
    };

export function userEntryView(content: MessageContent): UserEntryView {
  const parts = typeof content === "string" ? [] : content;
  const text =
    typeof content === "string"
      ? content
      : parts.flatMap((part) => (part.type === "text" ? [part.text] : [])).join("\n");
  const images = parts.filter((part): part is ImagePart => part.type === "image");

  const action = parseActionMarker(text);
  if (action) return { kind: "action", title: action.card.title, subtitle: action.card.subtitle(action.params) };

  const hotNote = parseHotNoteRequest(text);
  if (hotNote) return { kind: "hot-note", note: hotNote, images, bubble: hotNote.addition ? stripHiddenMarkers(hotNote.addition) : null };

  const token = parseNoteToken(text);
  const rest = token ? token.rest : text;
  const files = parts.filter((part): part is FilePart => part.type === "file");
  // A saved upload is both a file part (its data the "uploads/…" reference) and a path in the
  // FILES marker: one card for it.
  const sentAsParts = new Set(files.map((file) => file.data));
  return {
    kind: "message",
    noteToken: token && { id: token.id, title: token.title },
    // A reference sent without words shows only its card.
    bubble: token && !rest.trim() ? null : stripHiddenMarkers(rest),
    images,
    files,
    chips: parseFilesMarker(text).filter((chip) => !sentAsParts.has(chip.path)),
  };
}
