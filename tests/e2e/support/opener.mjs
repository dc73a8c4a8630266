// A desktop opener for a sandboxed app: an xdg-open first on its PATH that only writes down what it
// was asked to open, so that no test starts a real browser.
import { chmod, mkdir, readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";

// Call before the app starts. Answers a function that reads the addresses opened so far, in order.
export async function recordOpenedAddresses(sandbox) {
  const bin = join(sandbox.root, "bin");
  const opened = join(sandbox.root, "opened.txt");
  await mkdir(bin, { recursive: true });
  await writeFile(join(bin, "xdg-open"), `#!/bin/sh\nprintf '%s\\n' "$@" >> '${opened}'\n`);
  await chmod(join(bin, "xdg-open"), 0o755);
  sandbox.env.PATH = `${bin}:${sandbox.env.PATH}`;
  return async () => (await readFile(opened, "utf8").catch(() => "")).split("\n").filter(Boolean);
}
