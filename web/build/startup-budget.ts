import { gzipSync } from "node:zlib";
import type { Plugin } from "vite";

// What the window loads before the first screen: the entry chunk and every chunk it imports
// statically. Heavy libraries (diagrams, charts, editors) must stay behind a dynamic import, so
// the build fails when they reach this set or the set outgrows its budget.
export const STARTUP_BUDGET_BYTES = 250 * 1024;
const lazyOnly = /[\\/]node_modules[\\/](mermaid|echarts|zrender|pdfjs-dist|monaco-editor|@codemirror)[\\/]/;
// The office readers run only in the document preview worker, a build of its own; in any chunk
// of the page they would parse on the page's thread.
const workerOnly = /[\\/]node_modules[\\/](@e965[\\/]xlsx|mammoth)[\\/]/;

export interface BundleChunk {
  type: "chunk";
  fileName: string;
  isEntry: boolean;
  imports: string[];
  moduleIds: string[];
  code: string;
}

export type BundleItem = BundleChunk | { type: "asset"; fileName: string };

export interface StartupReport {
  chunks: string[];
  gzipBytes: number;
  problems: string[];
}

export function checkStartup(bundle: Record<string, BundleItem>): StartupReport {
  const chunkNamed = (name: string) => {
    const item = bundle[name];
    return item?.type === "chunk" ? item : undefined;
  };
  const seen = new Set<string>();
  const pending = Object.values(bundle).flatMap((item) => (item.type === "chunk" && item.isEntry ? [item.fileName] : []));
  while (pending.length > 0) {
    const name = pending.pop()!;
    if (seen.has(name)) continue;
    seen.add(name);
    pending.push(...(chunkNamed(name)?.imports ?? []));
  }
  const chunks = [...seen].sort();
  const problems: string[] = [];
  for (const item of Object.values(bundle)) {
    const reader = item.type === "chunk" ? item.moduleIds.find((id) => workerOnly.test(id)) : undefined;
    if (reader) problems.push(`${item.fileName} holds ${reader}; only the preview worker may load it`);
  }
  let gzipBytes = 0;
  for (const name of chunks) {
    const chunk = chunkNamed(name);
    if (!chunk) continue;
    gzipBytes += gzipSync(chunk.code, { level: 9 }).length;
    const heavy = chunk.moduleIds.find((id) => lazyOnly.test(id));
    if (heavy) problems.push(`${name} is loaded at start-up but holds ${heavy}; import it dynamically`);
  }
  if (gzipBytes > STARTUP_BUDGET_BYTES) {
    problems.push(`start-up chunks are ${(gzipBytes / 1024).toFixed(1)} KB gzip, over the ${STARTUP_BUDGET_BYTES / 1024} KB budget`);
  }
  return { chunks, gzipBytes, problems };
}

export function startupBudget(): Plugin {
  return {
    name: "tolvane:startup-budget",
    apply: "build",
    generateBundle(_options, bundle) {
      const report = checkStartup(bundle as unknown as Record<string, BundleItem>);
      if (report.problems.length > 0) this.error(report.problems.join("\n"));
      this.info(`start-up chunks ${(report.gzipBytes / 1024).toFixed(1)} KB gzip: ${report.chunks.join(", ")}`);
    },
  };
}
