// The "assets" tab's reading of the cloud library: which files are pictures and how dates and
// files are labelled.
import type { CloudFolder } from "../../lib/cloud/api";

const IMAGE_KEY = /(png|jpg|jpeg|gif|webp)$/i;

export const isImageKey = (key: string) => IMAGE_KEY.test(key);

export const dateChipText = (folder: CloudFolder) => `${folder.date.replaceAll("/", "-")} (${folder.fileCount})`;

export const keyLabel = (key: string) => key.slice(key.lastIndexOf("/") + 1);
