// Which icon a file chip shows, by the file's type and, where browsers give no type, its name.
export type FileKind = "pdf" | "spreadsheet" | "document" | "data" | "text" | "other";

const extensionOf = (name: string) => {
  const dot = name.lastIndexOf(".");
  return dot < 0 ? "" : name.slice(dot + 1).toLowerCase();
};

// In this order: "text/csv" is a spreadsheet and "text/xml" data, not plain text.
export function fileKind(file: { name: string; type: string }): FileKind {
  const type = file.type.toLowerCase();
  const extension = extensionOf(file.name);
  if (type === "application/pdf" || extension === "pdf") return "pdf";
  if (/spreadsheet|excel|csv/.test(type) || ["xls", "xlsx", "csv"].includes(extension)) return "spreadsheet";
  if (/wordprocessing|msword/.test(type) || ["doc", "docx"].includes(extension)) return "document";
  // "…officedocument.presentationml…" holds "xml" too: only the subtype counts.
  if (/[/+](json|xml)$/.test(type) || ["json", "xml"].includes(extension)) return "data";
  if (type.startsWith("text/") || ["txt", "md", "js", "ts", "py"].includes(extension)) return "text";
  return "other";
}
