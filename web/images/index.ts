// What other features take from images/: they import it from here, never from its files.
export { buildLocalImagePath, downloadImageOnce, getWorkdirPath } from "./local-image";
export { MaskedImageEditor } from "./masked-editor/masked-image-editor";
export { ImageGalleryPlugin } from "./studio/image-gallery-plugin";
export { GPT_IMAGE_QUALITIES, IMAGE_TEMPLATES, STUDIO_CHAT_MODELS, templateOf } from "./studio/image-options";
