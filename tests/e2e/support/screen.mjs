// The whole X screen, for what the web view's own screenshots leave out (GTK popovers the web
// view opens, such as the calendar of a date field), and mouse clicks at screen points.
// Needs ImageMagick's `import` for the picture; `canSeeScreen()` says whether it is there.
import { execFile } from "node:child_process";
import { readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";

import { decodePng } from "./png.mjs";

const run = promisify(execFile);

export async function canSeeScreen() {
  try {
    await run("import", ["-version"], { timeout: 5000 });
    return true;
  } catch {
    return false;
  }
}

// The screen as a PNG (8-bit RGB) and decoded.
export async function screenPicture() {
  const file = join(tmpdir(), `tolvane-e2e-screen-${process.pid}-${Date.now()}.png`);
  try {
    await run("import", ["-window", "root", `PNG24:${file}`], { timeout: 10_000 });
    const png = await readFile(file);
    return { png, image: decodePng(png) };
  } finally {
    await rm(file, { force: true });
  }
}

// The bounding box ({ x, y, width, height }) of the pixels inside `rect` for which `matches(r, g,
// b)` holds, or null when none does.
export function boxOf({ width, channels, pixels }, rect, matches) {
  let box = null;
  for (let y = Math.max(0, rect.y); y < rect.y + rect.height; y++) {
    for (let x = Math.max(0, rect.x); x < Math.min(width, rect.x + rect.width); x++) {
      const at = (y * width + x) * channels;
      if (at + 2 >= pixels.length || !matches(pixels[at], pixels[at + 1], pixels[at + 2])) continue;
      box = box
        ? { left: Math.min(box.left, x), top: Math.min(box.top, y), right: Math.max(box.right, x), bottom: Math.max(box.bottom, y) }
        : { left: x, top: y, right: x, bottom: y };
    }
  }
  return box && { x: box.left, y: box.top, width: box.right - box.left + 1, height: box.bottom - box.top + 1 };
}

// A left click at a point of the screen, where the pointer then stays.
export async function clickScreenAt(x, y) {
  await run("xdotool", ["mousemove", "--sync", String(Math.round(x)), String(Math.round(y)), "click", "1"], { timeout: 5000 });
}
