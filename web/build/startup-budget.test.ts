import { randomBytes } from "node:crypto";
import { describe, expect, it } from "vitest";

import { type BundleItem, checkStartup } from "./startup-budget";

const chunk = (fileName: string, options: { entry?: boolean; imports?: string[]; modules?: string[]; code?: string } = {}): BundleItem => ({
  type: "chunk",
  fileName,
  isEntry: options.entry ?? false,
  imports: options.imports ?? [],
  moduleIds: options.modules ?? [`/src/${fileName}.ts`],
  code: options.code ?? `export const name = "${fileName}";`,
});

const bundleOf = (...items: BundleItem[]) => Object.fromEntries(items.map((item) => [item.fileName, item]));

// Random bytes do not compress, so this much code is at least its length in gzip.
const incompressible = (bytes: number) => randomBytes(bytes).toString("latin1");

describe("start-up chunks", () => {
  it("follows static imports from the entry and leaves lazily loaded chunks out", () => {
    const report = checkStartup(
      bundleOf(
        chunk("index.js", { entry: true, imports: ["react.js"] }),
        chunk("react.js", { imports: ["scheduler.js"] }),
        chunk("scheduler.js"),
        chunk("mermaid.core.js", { modules: ["/web/node_modules/mermaid/dist/mermaid.core.mjs"] }),
        { type: "asset", fileName: "index.css" },
      ),
    );
    expect(report.chunks).toEqual(["index.js", "react.js", "scheduler.js"]);
    expect(report.problems).toEqual([]);
  });

  it.each([
    ["a diagram library imported statically", "/web/node_modules/mermaid/dist/mermaid.core.mjs"],
    ["a chart library imported statically", "/web/node_modules/echarts/lib/echarts.js"],
  ])("refuses %s", (_case, heavy) => {
    const report = checkStartup(
      bundleOf(chunk("index.js", { entry: true, imports: ["vendor.js"] }), chunk("vendor.js", { modules: ["/web/ui/a.ts", heavy] })),
    );
    expect(report.problems).toEqual([`vendor.js is loaded at start-up but holds ${heavy}; import it dynamically`]);
  });

  it.each([
    ["at start-up", true, "/web/node_modules/@e965/xlsx/xlsx.mjs"],
    ["in a lazily loaded chunk", false, "/web/node_modules/mammoth/lib/index.js"],
  ])("refuses an office reader %s; it belongs to the preview worker", (_case, startup, reader) => {
    const report = checkStartup(
      bundleOf(
        chunk("index.js", { entry: true, imports: startup ? ["page.js"] : [] }),
        chunk("page.js", { modules: ["/web/workspace/a.ts", reader] }),
        { type: "asset", fileName: "static/previewWorker-abc.js" },
      ),
    );
    expect(report.problems).toEqual([`page.js holds ${reader}; only the preview worker may load it`]);
  });

  it("refuses start-up chunks over the budget", () => {
    const report = checkStartup(
      bundleOf(
        chunk("index.js", { entry: true, imports: ["big.js"], code: incompressible(130 * 1024) }),
        chunk("big.js", { code: incompressible(130 * 1024) }),
      ),
    );
    expect(report.gzipBytes).toBeGreaterThan(250 * 1024);
    expect(report.problems).toHaveLength(1);
    expect(report.problems[0]).toMatch(/^start-up chunks are \d+\.\d KB gzip, over the 250 KB budget$/);
  });
});
