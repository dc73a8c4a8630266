// Keeps a picture (or any file) of a test run in TOLVANE_E2E_ARTIFACTS when it names a folder, for
// a person to look at; without it nothing is written.
import { mkdir, writeFile } from "node:fs/promises";
import { join } from "node:path";

export async function keep(name, bytes) {
  if (!process.env.TOLVANE_E2E_ARTIFACTS) return;
  await mkdir(process.env.TOLVANE_E2E_ARTIFACTS, { recursive: true });
  await writeFile(join(process.env.TOLVANE_E2E_ARTIFACTS, name), bytes);
}
