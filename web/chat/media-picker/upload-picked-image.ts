// A picture the user uploads from the picker goes to the cloud's "uploads" folder; when that
// fails the picture still reaches the chat, as a data address.
import { uploadFile } from "../../lib/cloud/api";
import { errorText } from "../../lib/error-text";

const UPLOAD_FOLDER = "uploads";

export const isImageFile = (file: File) => file.type.startsWith("image/");

function readAsDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(new Error("文件读取失败"));
    reader.readAsDataURL(file);
  });
}

export async function uploadPickedImage(file: File): Promise<string> {
  let reason = "the answer carries no address";
  try {
    const answer = await uploadFile(file, UPLOAD_FOLDER);
    const url = answer?.data?.url;
    if (typeof url === "string" && url !== "") return url;
  } catch (error) {
    reason = errorText(error);
  }
  console.error("[MediaPicker] Upload failed, falling back to dataURL:", reason);
  return readAsDataUrl(file);
}
