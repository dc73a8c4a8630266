// "保存图片": every image of a draft fetched through its displayable address and saved as a file.
// One image that cannot be fetched does not keep the others from being saved.
import { errorText } from "../../lib/error-text";
import { routedFetch } from "../../lib/routed-fetch";
import { getDraftImageUrl } from "../../lib/xiaohongshu-api";
import { draftImageFileName } from "./image-file-name";
import { saveBlob } from "../../lib/save-file";

export interface SavedImages {
  saved: string[];
  /** "{file name}: {reason}" for each image that was not saved. */
  failed: string[];
}

export async function saveDraftImages(draft: { title?: string | null; images: readonly string[] }): Promise<SavedImages> {
  const outcome: SavedImages = { saved: [], failed: [] };
  for (const [index, image] of draft.images.filter((image) => image !== "").entries()) {
    const name = draftImageFileName(draft.title, index + 1);
    try {
      const response = await routedFetch(getDraftImageUrl(image));
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      await saveBlob(await response.blob(), name);
      outcome.saved.push(name);
    } catch (error) {
      outcome.failed.push(`${name}: ${errorText(error)}`);
    }
  }
  return outcome;
}
