// What a user's desktop does to the app: X windows found by title (xdotool), keys pressed in
// them, a window manager's close request (our close-window tool), and session-bus calls (gdbus).
import { execFile } from "node:child_process";
import { promisify } from "node:util";

import { toolPath } from "./app.mjs";
import { eventually } from "./processes.mjs";

const run = promisify(execFile);

const exactly = (title) => `^${title.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}$`;

// Ids of the windows titled `title`; with `viewable`, only those mapped on screen.
export async function windowIds(title, { viewable = false } = {}) {
  const args = ["search", ...(viewable ? ["--onlyvisible"] : []), "--name", exactly(title)];
  try {
    const { stdout } = await run("xdotool", args, { timeout: 5000 });
    return stdout.split("\n").filter(Boolean);
  } catch (error) {
    if (error.code === 1) return []; // xdotool's answer for "none found"
    throw error;
  }
}

export async function isViewable(title) {
  return (await windowIds(title, { viewable: true })).length > 0;
}

export async function waitForViewable(title, timeLimitMs) {
  const [id] = await eventually(`a viewable window "${title}"`, () => windowIds(title, { viewable: true }).then((ids) => ids.length > 0 && ids), timeLimitMs);
  return id;
}

export function waitUntilHidden(title, timeLimitMs) {
  return eventually(`window "${title}" hidden`, async () => !(await isViewable(title)), timeLimitMs);
}

// Real key presses (XTEST) into `windowId`, after giving it the keyboard focus.
export async function pressKeys(windowId, ...keys) {
  await run("xdotool", ["windowfocus", "--sync", windowId], { timeout: 5000 });
  await run("xdotool", ["key", "--clearmodifiers", "--delay", "50", ...keys], { timeout: 5000 });
}

// Real key presses for each character of `text` (XTEST), as a user types into `windowId`.
export async function typeText(windowId, text) {
  await run("xdotool", ["windowfocus", "--sync", windowId], { timeout: 5000 });
  await run("xdotool", ["type", "--delay", "30", text], { timeout: 20_000 });
}

// Text into the page's focused field `selector`. xdotool types a character outside the keyboard
// map by remapping a spare key for it, and under load the web view may read the press after the
// map has changed again, so such text goes through the web view's own key events instead.
export async function typeIntoFocused(session, windowId, selector, text) {
  if (/^[\x20-\x7e]*$/.test(text)) await typeText(windowId, text);
  else await session.sendKeys(await session.findElement(selector), text);
}

// A desktop panel's StatusNotifierWatcher on the session bus (the fake of tools/fake_watcher.c,
// with its `args`), taking items once it answers; the app must start after it to use it.
export async function startTrayWatcher(scope, sandbox, args = []) {
  const watcher = scope.launch(toolPath("tolvane-e2e-fake-watcher"), args, sandbox.env);
  await watcher.waitForStderr("ready", 10_000);
  return watcher;
}

// WM_DELETE_WINDOW, as the close button of a window manager sends it.
export async function requestClose(title) {
  await run(toolPath("tolvane-e2e-close-window"), [title, "10"], { timeout: 15_000 });
}

// One method call on the session bus; gdbus's printed reply.
export async function busCall(destination, objectPath, method, ...args) {
  const { stdout } = await run(
    "gdbus",
    // "--" so that a negative number is an argument, not an option.
    ["call", "--session", "--dest", destination, "--object-path", objectPath, "--method", method, "--", ...args],
    { timeout: 5000 },
  );
  return stdout.trim();
}
