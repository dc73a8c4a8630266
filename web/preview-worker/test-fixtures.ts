import JSZip from "jszip";
import { utils, write } from "xlsx";

const wordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

function escapeXml(text: string): string {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

/** The smallest word-processing package mammoth reads: one paragraph per text. */
export async function docxBase64(paragraphs: string[]): Promise<string> {
  const zip = new JSZip();
  zip.file(
    "[Content_Types].xml",
    '<?xml version="1.0" encoding="UTF-8"?>' +
      '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
      '<Default Extension="xml" ContentType="application/xml"/>' +
      '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>' +
      "</Types>",
  );
  zip.file(
    "_rels/.rels",
    '<?xml version="1.0" encoding="UTF-8"?>' +
      '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>' +
      "</Relationships>",
  );
  const body = paragraphs.map((text) => `<w:p><w:r><w:t>${escapeXml(text)}</w:t></w:r></w:p>`).join("");
  zip.file("word/document.xml", `<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="${wordNamespace}"><w:body>${body}</w:body></w:document>`);
  return zip.generateAsync({ type: "base64" });
}

export interface SheetFixture {
  name: string;
  rows: unknown[][];
  /** The sheet's used range, its rows placed from its top-left cell; from A1 when not given. */
  range?: string;
}

export function workbookBase64(sheets: SheetFixture[], bookType: "xlsx" | "xls" = "xlsx"): string {
  const workbook = utils.book_new();
  for (const { name, rows, range } of sheets) {
    const sheet = utils.aoa_to_sheet([]);
    if (range) {
      utils.sheet_add_aoa(sheet, rows, { origin: range.split(":")[0] });
      sheet["!ref"] = range;
    } else {
      utils.sheet_add_aoa(sheet, rows);
    }
    utils.book_append_sheet(workbook, sheet, name);
  }
  return write(workbook, { type: "base64", bookType }) as string;
}

/** Rows whose first cell names the row ("r1", "r2", …) counted from `first`. */
export function numberedRows(count: number, first = 1): string[][] {
  return Array.from({ length: count }, (_, index) => [`r${first + index}`, "x"]);
}
