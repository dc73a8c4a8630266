// The two look-ups of the local data service the view makes for a note token: the collected note
// and its pictures. Ids go into the path as one encoded segment.
import { type Envelope, mcpRequest } from "../../lib/xiaohongshu-api";

// A send waits for these; a service that hangs must not hold the message for long.
const LOOKUP_TIMEOUT_MS = 10_000;
const LOOKUP_RETRIES = 1;

const lookUp = (path: string) => mcpRequest<Envelope>({ url: path, timeout: LOOKUP_TIMEOUT_MS, retries: LOOKUP_RETRIES });

export const fetchCachedNote = (noteId: string) => lookUp(`/v1/cached/trending/${encodeURIComponent(noteId)}`);

export const fetchNoteImages = (noteId: string) => lookUp(`/v1/note/${encodeURIComponent(noteId)}/images`);
