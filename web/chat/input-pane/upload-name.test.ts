import { describe, expect, it } from "vitest";

import { uploadFileName } from "./upload-name";

// Random draws that give "a" (10/36) every time.
const source = { now: () => 1718000000000, random: () => 10 / 36 };

describe("the upload name of an attached file", () => {
  it.each([
    { case: "the last extension kept, dots in the stem made plain", name: "report.final.pdf", saved: "report_final_1718000000000_aaaaaa.pdf" },
    { case: "no extension: the whole name follows", name: "README", saved: "README_1718000000000_aaaaaa.README" },
    { case: "blanks and CJK made plain, extension as it is", name: "季度 报告(1).XLSX", saved: "______1__1718000000000_aaaaaa.XLSX" },
    { case: "\"_\" and \"-\" kept", name: "a_b-c.txt", saved: "a_b-c_1718000000000_aaaaaa.txt" },
    { case: "a leading dot: empty stem", name: ".env", saved: "_1718000000000_aaaaaa.env" },
    { case: "an extension that would be a path", name: "x./../../etc", saved: "x_______1718000000000_aaaaaa._etc" },
  ])("$case", ({ name, saved }) => {
    expect(uploadFileName(name, source)).toBe(saved);
  });

  it("draws six base-36 characters from the whole range", () => {
    const draws = [0, 0.5, 0.999, 35 / 36, 1 / 36, 0.25];
    expect(uploadFileName("a.pdf", { now: () => 1, random: () => draws.shift() ?? 0 })).toBe("a_1_0izz19.pdf");
  });
});
