// Keeps a picture (or any file) of a test run in TOLVANE_E2E_ARTIFACTS when it names a folder, for
// a person to look at; without it nothing is written.
import assert from "node:assert/strict";
import { mkdir, writeFile } from "node:fs/promises";
import { join } from "node:path";

import { decodePng, distinctColours } from "./png.mjs";
import { eventually, sleep } from "./processes.mjs";

export async function keep(name, bytes) {
  if (!process.env.TOLVANE_E2E_ARTIFACTS) return;
  await mkdir(process.env.TOLVANE_E2E_ARTIFACTS, { recursive: true });
  await writeFile(join(process.env.TOLVANE_E2E_ARTIFACTS, name), bytes);
}

// A picture of the page, or of the element `selector` names, kept as `name` once it shows
// something: a busy machine may take a while to paint it. The short pause lets a transition that
// has just begun come to rest. Answers the decoded picture.
export async function shoot(session, name, selector) {
  await sleep(800);
  const take = async () => decodedShot(selector ? await session.elementScreenshot(await session.findElement(selector)) : await session.screenshot());
  let shot = await take();
  await eventually(`${name} drawn`, async () => distinctColours((shot = await take()).image) >= 4, 5_000).catch(() => {});
  await keep(name, shot.png);
  assert.ok(distinctColours(shot.image) >= 4, `${name} is nearly blank`);
  return shot.image;
}

function decodedShot(png) {
  return { png, image: decodePng(png) };
}
