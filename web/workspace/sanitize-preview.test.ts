import { expect, test } from "vitest";

import { sanitizePreviewHtml } from "./sanitize-preview";

test.each([
  ["a javascript: link", '<p><a href="javascript:alert(1)">点我</a></p>', "<p><a>点我</a></p>"],
  ["a javascript: link with odd case and spaces", '<a href=" JaVaScRiPt:alert(1)">x</a>', "<a>x</a>"],
  ["an image with onerror", '<p><img src="x" onerror="window.__hit=1">图</p>', '<p><img src="x">图</p>'],
  ["a script", "<p>a</p><script>window.__hit=1</script>", "<p>a</p>"],
  ["a style sheet and inline styles", '<style>body{display:none}</style><p style="position:fixed">a</p>', "<p>a</p>"],
  ["an iframe", '<iframe src="https://example.com"></iframe><p>a</p>', "<p>a</p>"],
  ["an svg with script", '<svg><script>alert(1)</script><circle onload="alert(1)"/></svg>', "<svg><circle></circle></svg>"],
])("drops %s", (_, html, kept) => {
  expect(sanitizePreviewHtml(html)).toBe(kept);
});

test("keeps the document's markup, sheet blocks, web links and embedded pictures", () => {
  const sheet =
    '<div class="sheet-name">销售 &lt;b&gt;</div><table><tbody><tr><td data-t="s" id="sjs-A1">月份</td></tr></tbody></table>' +
    '<div class="sheet-truncated">仅显示前 500 行（共 1200 行）</div>';
  expect(sanitizePreviewHtml(sheet)).toBe(sheet);
  const docx = '<h1>标题</h1><p><a href="https://example.com/a">链接</a><img src="data:image/png;base64,iVBORw0KGgo="></p>';
  expect(sanitizePreviewHtml(docx)).toBe(docx);
});

test("the workbook export's page frame goes", () => {
  const exported = '<html><head><meta charset="utf-8"/><title>SheetJS Table Export</title></head><body><table><tr><td>1</td></tr></table></body></html>';
  expect(sanitizePreviewHtml('<div class="sheet-name">S</div>' + exported)).toBe('<div class="sheet-name">S</div><table><tbody><tr><td>1</td></tr></tbody></table>');
});
