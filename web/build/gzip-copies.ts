import { readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { constants, gzip } from "node:zlib";
import { promisify } from "node:util";
import type { Plugin } from "vite";

const gzipAsync = promisify(gzip);
const compressible = /\.(html|js|css)$/;

// The embedded asset table ships a gzip copy beside every text file of the
// page; writing them here keeps the built folder the single source of it.
export function gzipCopies(): Plugin {
  return {
    name: "tolvane:gzip-copies",
    apply: "build",
    async writeBundle(options, bundle) {
      const outDir = options.dir;
      if (!outDir) {
        this.error("gzip copies need an output folder");
      }
      const files = Object.keys(bundle).filter((name) => compressible.test(name));
      await Promise.all(
        files.map(async (name) => {
          const path = join(outDir, name);
          const packed = await gzipAsync(await readFile(path), { level: constants.Z_BEST_COMPRESSION });
          await writeFile(`${path}.gz`, packed);
        }),
      );
    },
  };
}
