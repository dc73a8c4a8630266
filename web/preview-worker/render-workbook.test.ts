import { describe, expect, it } from "vitest";
import { renderWorkbookHtml, SHEET_ROW_LIMIT } from "./render-workbook.ts";
import { numberedRows, workbookBase64 } from "./test-fixtures.ts";

const HEADER = '<html><head><meta charset="utf-8"/><title>SheetJS Table Export</title></head><body>';
const FOOTER = "</body></html>";

/** The HTML of each sheet's block, split at its name block. */
function blocksOf(html: string): string[] {
  return html.split('<div class="sheet-name">').slice(1);
}

function shownRows(block: string): string[] {
  return [...block.matchAll(/<td[^>]*>(r\d+)<\/td>/g)].map((match) => match[1] ?? "");
}

describe("renderWorkbookHtml", () => {
  it("puts the name block, the export and nothing else in a sheet's block", () => {
    const html = renderWorkbookHtml(workbookBase64([{ name: "表1", rows: [["a"]] }]));
    expect(html).toBe(
      `<div class="sheet-name">表1</div>${HEADER}<table><tr><td data-t="s" data-v="a" id="sjs-A1">a</td></tr></table>${FOOTER}`,
    );
  });

  it("cuts a long sheet at 500 rows and leaves a short one whole", () => {
    const html = renderWorkbookHtml(
      workbookBase64([
        { name: "long", rows: numberedRows(1200) },
        { name: "short", rows: numberedRows(20) },
      ]),
    );
    expect(html.split("仅显示前 500 行（共 1200 行）")).toHaveLength(2);
    const [long = "", short = ""] = blocksOf(html);
    expect(long.endsWith(`${FOOTER}<div class="sheet-truncated">仅显示前 500 行（共 1200 行）</div>`)).toBe(true);
    expect(shownRows(long)).toEqual(numberedRows(SHEET_ROW_LIMIT).map(([label]) => label));
    expect(short).not.toContain("sheet-truncated");
    expect(shownRows(short)).toHaveLength(20);
  });

  it.each([
    { rows: 500, truncation: undefined },
    { rows: 501, truncation: "仅显示前 500 行（共 501 行）" },
  ])("marks a sheet of $rows rows as cut: $truncation", ({ rows, truncation }) => {
    const html = renderWorkbookHtml(workbookBase64([{ name: "s", rows: numberedRows(rows) }]));
    expect(html.match(/<div class="sheet-truncated">([^<]*)<\/div>/)?.[1]).toBe(truncation);
    expect(shownRows(html)).toHaveLength(SHEET_ROW_LIMIT);
  });

  it("counts rows from the sheet's first row, not from the start of the used range", () => {
    const html = renderWorkbookHtml(workbookBase64([{ name: "s", rows: numberedRows(591, 10), range: "A10:B600" }]));
    expect(html).toContain('<div class="sheet-truncated">仅显示前 500 行（共 600 行）</div>');
    const rows = shownRows(html);
    expect([rows.length, rows[0], rows.at(-1)]).toEqual([491, "r10", "r500"]);
  });

  it("shows no rows of a sheet whose used range starts below the limit, but reports its count", () => {
    const html = renderWorkbookHtml(workbookBase64([{ name: "s", rows: numberedRows(100, 601), range: "A601:B700" }]));
    expect(html).toBe(
      `<div class="sheet-name">s</div>${HEADER}<table></table>${FOOTER}<div class="sheet-truncated">仅显示前 500 行（共 700 行）</div>`,
    );
  });

  it("exports an empty sheet as an empty table beside the others", () => {
    const html = renderWorkbookHtml(workbookBase64([{ name: "empty", rows: [] }, { name: "full", rows: [["a"]] }]));
    const [empty = "", full = ""] = blocksOf(html);
    expect(empty).toBe(`empty</div>${HEADER}<table></table>${FOOTER}`);
    expect(full).toContain(">a</td>");
  });

  it.each([
    ["<b>x", "&lt;b&gt;x"],
    [`a&"b'c`, "a&amp;&quot;b&#39;c"],
  ])("escapes the sheet name %s", (name, escaped) => {
    const html = renderWorkbookHtml(workbookBase64([{ name, rows: [["a"]] }]));
    expect(html.startsWith(`<div class="sheet-name">${escaped}</div>`)).toBe(true);
  });

  it("reads the older binary format from the same request type", () => {
    const html = renderWorkbookHtml(workbookBase64([{ name: "旧表", rows: [["你好"]] }], "xls"));
    expect(blocksOf(html)).toHaveLength(1);
    expect(html).toContain('<div class="sheet-name">旧表</div>');
    expect(html).toContain(">你好</td>");
  });
});
