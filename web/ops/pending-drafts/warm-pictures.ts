// Pictures fetched before their card is drawn: a card that comes into a long list with its
// pictures loaded is laid out and painted once, not again in a later frame when each arrives.
// The last ones fetched stay held, so the browser keeps them.
import { type Draft, getDraftImageUrl } from "../../lib/xiaohongshu-api";

const HELD = 96;

const held = new Map<string, HTMLImageElement>();

export function warmPictures(draft: Pick<Draft, "images">, limit = HELD): void {
  for (const address of draft.images.map(getDraftImageUrl)) {
    if (address === "" || held.has(address)) continue;
    const picture = new Image();
    picture.decoding = "async";
    picture.src = address;
    held.set(address, picture);
    for (const oldest of held.keys()) {
      if (held.size <= limit) break;
      held.delete(oldest);
    }
  }
}

/** The addresses held, oldest first. */
export const heldPictures = () => [...held.keys()];
