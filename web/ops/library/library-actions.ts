// Removing notes from the library. The service answers a delete with an envelope that may report
// a failure; only the notes it confirms are gone count as deleted.
import { deleteTrending, type Envelope, type TrendingItem } from "../../lib/xiaohongshu-api";
import { eitherOk } from "../../lib/xiaohongshu-api/envelope";

/** Whether an envelope of either style reports success. */
export const envelopeOk = (envelope: Envelope | null | undefined): boolean => envelope != null && eitherOk(envelope);

export const libraryNoteId = (note: Pick<TrendingItem, "id" | "noteId">) => note.noteId ?? note.id;

/** Deletes one note; false when the call failed or the service refused. */
export async function deleteNote(note: Pick<TrendingItem, "id" | "noteId">, remove = deleteTrending): Promise<boolean> {
  try {
    return envelopeOk(await remove(libraryNoteId(note)));
  } catch {
    return false;
  }
}

export interface DeleteOutcome {
  /** Page ids (`id`) of the notes that are gone. */
  deleted: string[];
  failed: string[];
}

/** Deletes the notes one after another, so that a slow service is not asked everything at once. */
export async function deleteNotes(notes: readonly Pick<TrendingItem, "id" | "noteId">[], remove = deleteTrending): Promise<DeleteOutcome> {
  const outcome: DeleteOutcome = { deleted: [], failed: [] };
  for (const note of notes) {
    if (await deleteNote(note, remove)) outcome.deleted.push(note.id);
    else outcome.failed.push(note.id);
  }
  return outcome;
}
