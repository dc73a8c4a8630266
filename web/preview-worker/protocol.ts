// Messages between the workspace preview pane and the document preview worker.

/** The kinds the worker converts; the page sends "xlsx" for .xls files too. */
export type PreviewType = "docx" | "xlsx";

export interface PreviewRequest {
  /** Counts up from 1 for each worker; answers can come back out of order. */
  id: number;
  /** Any other kind is answered with the id alone. */
  type: PreviewType | (string & {});
  /** The whole file in standard base64. */
  base64: string;
}

/** One per request: `html` on success, `error` on failure, neither for a kind the worker does not convert. */
export interface PreviewAnswer {
  id: number;
  html?: string;
  error?: string;
}
