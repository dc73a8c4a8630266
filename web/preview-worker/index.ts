export type { PreviewAnswer, PreviewRequest } from "./protocol";
