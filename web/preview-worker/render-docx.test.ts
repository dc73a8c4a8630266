import { describe, expect, it } from "vitest";
import { renderDocxHtml } from "./render-docx.ts";
import { docxBase64 } from "./test-fixtures.ts";

describe("renderDocxHtml", () => {
  it.each([
    [["你好"], "<p>你好</p>"],
    [["一", "<二> & 三"], "<p>一</p><p>&lt;二&gt; &amp; 三</p>"],
  ])("converts paragraphs %j", async (paragraphs, html) => {
    expect(await renderDocxHtml(await docxBase64(paragraphs))).toBe(html);
  });

  it.each([
    ["empty input", ""],
    ["text that is no package", btoa("plain text, not a word-processing file")],
  ])("rejects %s", async (_, base64) => {
    await expect(renderDocxHtml(base64)).rejects.toThrow();
  });
});
