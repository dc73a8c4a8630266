// Bundles every *.bench.ts beside this file with the page's esbuild and runs each with node, one
// after another, printing their output. Exits non-zero when a bundle or a run fails.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.resolve(here, '../../web');
const esbuild = path.join(web, 'node_modules/.bin/esbuild');
// Packages are resolved from the page's node_modules, also for bench files outside web/.
const env = { ...process.env, NODE_PATH: path.join(web, 'node_modules') };
// Bundled CommonJS packages may require node's own modules; an ES module has no `require`.
const banner = "import { createRequire as __benchRequire } from 'node:module'; const require = __benchRequire(import.meta.url);";

const only = process.argv.slice(2);
const benches = fs
  .readdirSync(here)
  .filter((name) => name.endsWith('.bench.ts'))
  .filter((name) => only.length === 0 || only.some((word) => name.includes(word)))
  .sort();
if (benches.length === 0) {
  console.error('no *.bench.ts files to run');
  process.exit(1);
}

const out = fs.mkdtempSync(path.join(os.tmpdir(), 'tolvane-page-bench-'));
let failed = 0;
try {
  for (const name of benches) {
    const bundle = path.join(out, name.replace(/\.ts$/, '.mjs'));
    console.log(`== ${name}`);
    const built = spawnSync(
      esbuild,
      [path.join(here, name), '--bundle', '--platform=node', '--format=esm', `--outfile=${bundle}`, `--banner:js=${banner}`, '--log-level=warning'],
      { stdio: 'inherit', env },
    );
    if (built.status !== 0) {
      console.error(`${name}: bundling failed`);
      ++failed;
      continue;
    }
    const ran = spawnSync(process.execPath, ['--expose-gc', bundle], { stdio: 'inherit', env });
    if (ran.status !== 0) {
      console.error(`${name}: exited with ${ran.status ?? ran.signal}`);
      ++failed;
    }
  }
} finally {
  fs.rmSync(out, { recursive: true, force: true });
}
process.exit(failed === 0 ? 0 : 1);
