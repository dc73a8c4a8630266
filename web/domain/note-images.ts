// The pictures of a note in the detail view: addresses the page can show, and the look-up of a
// note's pictures when the note came without its list.
import { proxiedImageUrl } from "../lib/image-utils";
import { getNoteImages, type NoteImage } from "../lib/xiaohongshu-api";

// A base64 text without its data prefix; the service stores pictures as WebP.
const BARE_BASE64 = /^[A-Za-z0-9+/_-]{64,}={0,2}$/;

/** One entry of a note's own list: a data address, a remote or stored image, or bare base64. */
export function noteImageAddress(value: string): string {
  if (value.startsWith("data:")) return value;
  if (BARE_BASE64.test(value)) return `data:image/webp;base64,${value}`;
  return proxiedImageUrl(value);
}

/** One fetched picture: its base64 as a data address, else its address through the image proxy. */
export function fetchedImageAddress(image: NoteImage): string {
  const base64 = image.base64 || image.image_base64;
  if (base64) return base64.startsWith("data:") ? base64 : `data:image/webp;base64,${base64}`;
  return proxiedImageUrl(image.url || image.image_url);
}

/** The note's pictures from the data service; none when it has none or cannot be reached. */
export async function fetchNoteImages(noteId: string): Promise<string[]> {
  try {
    const result = await getNoteImages(noteId);
    if (!result.success) return [];
    return result.images.map(fetchedImageAddress).filter((address) => address !== "");
  } catch {
    return [];
  }
}

/** The pictures shown: the note's own list, else the fetched ones, else the cover alone. */
export function shownImages(own: readonly string[], fetched: readonly string[], cover: string): string[] {
  if (own.length > 0) return own.map(noteImageAddress);
  if (fetched.length > 0) return [...fetched];
  return cover ? [cover] : [];
}
