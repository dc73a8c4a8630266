import JSZip from "jszip";
import { utils, write } from "@e965/xlsx";

import { tinyDocx } from "../../tests/fakes/support/office-files.mjs";

/** The smallest word-processing package mammoth reads: one paragraph per text. */
export const docxBase64 = (paragraphs: string[]): Promise<string> => tinyDocx(paragraphs, "base64", JSZip);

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
