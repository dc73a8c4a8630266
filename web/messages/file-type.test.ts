import { describe, expect, it } from "vitest";

import { fallbackFileName, fileKind, fileTypeLabel } from "./file-type";

describe("fileTypeLabel", () => {
  it.each([
    ["application/pdf", "PDF Document"],
    ["text/plain", "Plain Text"],
    ["text/csv", "CSV Spreadsheet"],
    ["application/json", "JSON File"],
    ["application/xml", "XML Data"],
    ["application/msword", "Word Document"],
    ["application/vnd.openxmlformats-officedocument.wordprocessingml.document", "Word Document"],
    ["application/vnd.ms-excel", "Excel Spreadsheet"],
    ["application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "Excel Spreadsheet"],
    ["image/png", "PNG Image"],
    ["image/svg+xml", "SVG+XML Image"],
    ["Application/PDF", "PDF Document"],
    ["application/zip", "ZIP"],
    ["text/markdown; charset=utf-8", "MARKDOWN"],
    ["image/", "File"],
    ["", "File"],
    ["binary", "File"],
  ])("%j is %j", (mediaType, label) => {
    expect(fileTypeLabel(mediaType)).toBe(label);
  });
});

describe("fileKind", () => {
  it.each([
    ["application/pdf", "pdf"],
    ["application/msword", "word"],
    ["application/vnd.ms-excel", "spreadsheet"],
    ["text/csv", "spreadsheet"],
    ["image/jpeg", "image"],
    ["application/json", "data"],
    ["text/plain", "text"],
    ["application/zip", "other"],
  ])("%j is drawn as %j", (mediaType, kind) => {
    expect(fileKind(mediaType)).toBe(kind);
  });
});

describe("fallbackFileName", () => {
  it.each([
    ["application/pdf", "file.pdf"],
    ["", "file.bin"],
  ])("%j → %j", (mediaType, name) => {
    expect(fallbackFileName(mediaType)).toBe(name);
  });
});
