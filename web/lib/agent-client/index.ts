// What the page takes from the agent client library.
export { createVeyra } from "./create-veyra";
export { useImages } from "./use-images";
export type { UseImagesOptions, UseImagesResult } from "./use-images";
export type * from "./types";
