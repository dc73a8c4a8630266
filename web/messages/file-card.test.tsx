import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { openUrl } from "../lib/shell";
import { FileCard, type FilePart } from "./file-card";

vi.mock("../lib/shell", () => ({ isDesktopShell: () => false, openUrl: vi.fn(() => Promise.resolve()) }));

const writeText = vi.fn((_text: string) => Promise.resolve());
const saved: { href: string; download: string }[] = [];

beforeEach(() => {
  vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
    saved.push({ href: this.getAttribute("href") ?? "", download: this.download });
  });
});

afterEach(() => {
  cleanup();
  saved.length = 0;
  writeText.mockClear();
  vi.mocked(openUrl).mockClear();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const file = (data: string, mediaType = "application/pdf", filename = "a.pdf"): FilePart => ({ type: "file", data, mediaType, filename });
const click = async () => act(async () => fireEvent.click(screen.getByRole("button")));

describe("FileCard", () => {
  it("shows the name and the type label, or a name made from the type", () => {
    const { rerender } = render(<FileCard part={file("x", "application/pdf", "report.pdf")} />);
    expect(screen.getByRole("button").textContent).toBe("report.pdfPDF Document");
    rerender(<FileCard part={file("x", "text/csv", "")} />);
    expect(screen.getByRole("button").textContent).toBe("file.csvCSV Spreadsheet");
  });

  it.each(["uploads/a_1_x.pdf", "./out/a.pdf", "../a.pdf", "file:///home/u/a.pdf"])("a path reference %s is copied as is", async (path) => {
    render(<FileCard part={file(path)} />);
    await click();
    expect(writeText).toHaveBeenCalledWith(path);
    expect(screen.getByText("已复制路径")).toBeTruthy();
    expect(openUrl).not.toHaveBeenCalled();
    expect(saved).toEqual([]);
  });

  it("a remote address opens through the shell's opener", async () => {
    render(<FileCard part={file("https://example.com/a.pdf")} />);
    await click();
    expect(openUrl).toHaveBeenCalledWith("https://example.com/a.pdf");
    expect(saved).toEqual([]);
  });

  it.each([
    ["bare base-64 becomes a data address of its type", "JVBERi0x", "data:application/pdf;base64,JVBERi0x"],
    ["a data address is used as is", "data:application/pdf;base64,JVBE", "data:application/pdf;base64,JVBE"],
  ])("%s and is saved under the file's name", async (_name, data, href) => {
    render(<FileCard part={file(data)} />);
    await click();
    expect(saved).toEqual([{ href, download: "a.pdf" }]);
    expect(writeText).not.toHaveBeenCalled();
  });
});
