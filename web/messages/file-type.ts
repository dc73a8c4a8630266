// How an attached file's media type is named and drawn.

export type FileKind = "pdf" | "word" | "spreadsheet" | "image" | "text" | "data" | "other";

const WORD_TYPES = new Set(["application/msword", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"]);
const SPREADSHEET_TYPES = new Set(["application/vnd.ms-excel", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"]);

const NAMED_TYPES: ReadonlyMap<string, string> = new Map([
  ["application/pdf", "PDF Document"],
  ["text/plain", "Plain Text"],
  ["text/csv", "CSV Spreadsheet"],
  ["application/json", "JSON File"],
  ["application/xml", "XML Data"],
  ...[...WORD_TYPES].map((type): [string, string] => [type, "Word Document"]),
  ...[...SPREADSHEET_TYPES].map((type): [string, string] => [type, "Excel Spreadsheet"]),
]);

function subtypeOf(mediaType: string): string {
  const slash = mediaType.indexOf("/");
  return slash === -1 ? "" : mediaType.slice(slash + 1).split(";")[0]!.trim();
}

export function fileTypeLabel(mediaType: string): string {
  const type = mediaType.trim().toLowerCase();
  const named = NAMED_TYPES.get(type);
  if (named) return named;
  const subtype = subtypeOf(type).toUpperCase();
  if (type.startsWith("image/") && subtype) return `${subtype} Image`;
  return subtype || "File";
}

export function fileKind(mediaType: string): FileKind {
  const type = mediaType.trim().toLowerCase();
  if (type === "application/pdf") return "pdf";
  if (WORD_TYPES.has(type)) return "word";
  if (SPREADSHEET_TYPES.has(type) || type === "text/csv") return "spreadsheet";
  if (type.startsWith("image/")) return "image";
  if (type === "application/json" || type === "application/xml") return "data";
  if (type.startsWith("text/")) return "text";
  return "other";
}

// The name shown for a file part that came without one.
export function fallbackFileName(mediaType: string): string {
  return `file.${subtypeOf(mediaType.trim().toLowerCase()) || "bin"}`;
}
