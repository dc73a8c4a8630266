import { read, utils, type WorkSheet } from "@e965/xlsx";

export const SHEET_ROW_LIMIT = 500;

// The export throws on a sheet without a used range; a range that ends before it starts
// exports as an empty table instead.
const NO_ROWS = "A1:A0";

const references: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" };

function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (character) => references[character] ?? character);
}

/** Cuts the sheet's used range after the shown rows; answers the sheet's row count when it did. */
function cutToLimit(sheet: WorkSheet): number | undefined {
  const usedRange = sheet["!ref"];
  if (!usedRange) {
    sheet["!ref"] = NO_ROWS;
    return undefined;
  }
  const range = utils.decode_range(usedRange);
  const rows = range.e.r + 1;
  if (rows <= SHEET_ROW_LIMIT) return undefined;
  // A range starting below the limit ends before it starts and shows no rows.
  range.e.r = SHEET_ROW_LIMIT - 1;
  sheet["!ref"] = utils.encode_range(range);
  return rows;
}

function sheetBlock(name: string, sheet: WorkSheet): string {
  const rows = cutToLimit(sheet);
  const truncation =
    rows === undefined ? "" : `<div class="sheet-truncated">仅显示前 ${SHEET_ROW_LIMIT} 行（共 ${rows} 行）</div>`;
  return `<div class="sheet-name">${escapeHtml(name)}</div>${utils.sheet_to_html(sheet, { editable: false })}${truncation}`;
}

export function renderWorkbookHtml(base64: string): string {
  const workbook = read(base64, { type: "base64" });
  return workbook.SheetNames.map((name) => sheetBlock(name, workbook.Sheets[name] ?? {})).join("");
}
