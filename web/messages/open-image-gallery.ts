import { useImageGenerationStore } from "../domain/images/image-generation-store";

// The image buttons of a message ask the page-wide image task store to bring up its gallery.
export function openImageGallery(): void {
  useImageGenerationStore.getState().requestOpenGallery();
}
