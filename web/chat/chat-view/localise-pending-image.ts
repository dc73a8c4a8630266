// An AI picture handed to the chat gets a local copy in the work directory, so the agent can read
// it from disk, and becomes an item of the message's image list.
import { buildLocalImagePath, downloadImageOnce, getWorkdirPath } from "../../images";
import type { ImageListItem } from "../../domain/message-markers";
import type { PendingImage } from "./types";

export async function localisePendingImage(image: PendingImage, index: number): Promise<ImageListItem> {
  const workdir = await getWorkdirPath();
  const path = buildLocalImagePath(workdir, image.url, "generated");
  await downloadImageOnce(image.url, path);
  return { index, url: image.url, path, source: "generated", metadata: { prompt: image.prompt ?? "", createdAt: Date.now() } };
}
