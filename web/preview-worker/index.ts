// What other features take from preview-worker/: they import it from here, never from its files.
export type { PreviewAnswer, PreviewRequest } from "./protocol";
