import { describe, expect, it } from "vitest";

import { attachmentId, DEFAULT_ATTACHMENT_RULES, takeBatch } from "./attachment-batch";
import { fileKind, type FileKind } from "./file-kind";

const MiB = 1024 * 1024;
const file = (name: string, type: string, size = 1000) => ({ name, type, size });
const pdfs = (count: number) => Array.from({ length: count }, (_, i) => file(`${i}.pdf`, "application/pdf"));

describe("taking a batch of files", () => {
  it("takes the first 10 of 12 on an empty pane, none on a full one", () => {
    const twelve = pdfs(12);
    expect(takeBatch(twelve, 0, DEFAULT_ATTACHMENT_RULES).map(({ file }) => file.name)).toEqual(pdfs(10).map((f) => f.name));
    expect(takeBatch(twelve, 10, DEFAULT_ATTACHMENT_RULES)).toEqual([]);
    expect(takeBatch(twelve, 7, DEFAULT_ATTACHMENT_RULES)).toHaveLength(3);
  });

  it("skips files over the size limit or of a refused type without counting them", () => {
    const files = [
      file("big.png", "image/png", 5 * MiB + 1),
      file("edge.png", "image/png", 5 * MiB),
      file("a.zip", "application/zip"),
      file("b.bmp", "image/bmp"),
      file("c.pdf", "application/pdf"),
    ];
    const strict = { ...DEFAULT_ATTACHMENT_RULES, acceptAllFileTypes: false, maxAttachments: 2 };
    expect(takeBatch(files, 0, strict).map(({ file, type }) => [file.name, type])).toEqual([
      ["edge.png", "image"],
      ["c.pdf", "file"],
    ]);
    expect(takeBatch(files, 0, DEFAULT_ATTACHMENT_RULES).map(({ file, type }) => [file.name, type])).toEqual([
      ["edge.png", "image"],
      ["a.zip", "file"],
      ["b.bmp", "file"],
      ["c.pdf", "file"],
    ]);
  });

  it("gives ids of the time and seven base-36 characters", () => {
    expect(attachmentId(1718000000000, () => 0.5)).toBe("1718000000000_iiiiiii");
  });
});

describe("the icon kind of a file chip", () => {
  it.each<[string, string, FileKind]>([
    ["a.pdf", "application/pdf", "pdf"],
    ["a.PDF", "", "pdf"],
    ["a.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "spreadsheet"],
    ["a.xls", "application/vnd.ms-excel", "spreadsheet"],
    ["a.csv", "text/csv", "spreadsheet"],
    ["a.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document", "document"],
    ["a.doc", "application/msword", "document"],
    ["a.json", "application/json", "data"],
    ["a.xml", "text/xml", "data"],
    ["a.svg", "image/svg+xml", "data"],
    ["feed", "application/ld+json", "data"],
    ["a.txt", "text/plain", "text"],
    ["a.ts", "video/mp2t", "text"],
    ["a.py", "", "text"],
    ["a.js", "", "text"],
    ["a.pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation", "other"],
    ["a.zip", "application/zip", "other"],
  ])("%s (%s) → %s", (name, type, kind) => {
    expect(fileKind({ name, type })).toBe(kind);
  });
});
