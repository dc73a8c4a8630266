// Pasted pictures above 1 MiB are made smaller before they are sent: at most 1 MB and 1920 px on
// the longer side, worked out in a web worker so that typing does not stall.
import imageCompression from "browser-image-compression";

import { compressionLibUrl } from "../../lib/image-utils";
import { timeLimit } from "../../lib/time-limit";
import { base64ToBytes, fileToBase64 } from "./file-base64";
import { estimatedBytes, type PastedPicture } from "./pasted-pictures";

const RECOMPRESS_ABOVE_BYTES = 1024 * 1024;
// Some pictures (noise-like PNGs) take the library minutes; the send does not wait that long.
const RECOMPRESS_TIME_LIMIT_MS = 30_000;

// The picture as it may be sent; unchanged when small enough or when compressing fails.
export async function recompressPicture(picture: PastedPicture): Promise<PastedPicture> {
  if (estimatedBytes(picture) <= RECOMPRESS_ABOVE_BYTES) return picture;
  const limit = timeLimit(RECOMPRESS_TIME_LIMIT_MS);
  try {
    const file = new File([base64ToBytes(picture.data)], "pasted-image", { type: picture.mediaType });
    const compressed = await imageCompression(file, {
      maxSizeMB: 1,
      maxWidthOrHeight: 1920,
      useWebWorker: true,
      libURL: compressionLibUrl(),
      signal: limit.signal,
    });
    return { data: await fileToBase64(compressed), mediaType: compressed.type || picture.mediaType };
  } catch {
    return picture;
  } finally {
    limit.clear();
  }
}
