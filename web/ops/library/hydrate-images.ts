// A note handed to an agent takes its pictures along; one listed without them asks the service.
import { getNoteImages, type TrendingItem } from "../../lib/xiaohongshu-api";
import { fetchedImageAddress } from "../../domain/note-images";
import { libraryNoteId } from "./library-actions";

/** The note with its pictures; the note as it is when it has some already or none can be had. */
export async function withHydratedImages(note: TrendingItem, read = getNoteImages): Promise<TrendingItem> {
  if (note.imageList.length > 0) return note;
  try {
    const answer = await read(libraryNoteId(note));
    const images = answer.images.map(fetchedImageAddress).filter((address) => address !== "");
    return images.length > 0 ? { ...note, imageList: images } : note;
  } catch (failure) {
    console.error("[LibraryPage] hydrateNoteImages failed:", failure);
    return note;
  }
}
