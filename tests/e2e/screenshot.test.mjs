// WebDriver pictures of the signed-in frame with the stand-ins running (the data service with its
// progress stream open, the agent server, the memory service with a shop profile, so the frame
// opens at once). The frame stands still once it has loaded, and a still page is exactly where
// the web view's screenshots used to wait forever; each picture is taken after a quiet moment and
// must answer, show the page and not be blank.
import assert from "node:assert/strict";
import { dirname, join } from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { startCloudBackend } from "../fakes/cloud-backend.mjs";
import { MAIN_WINDOW_TITLE, makeSandbox, startAppSession } from "./support/app.mjs";
import { keep } from "./support/artifacts.mjs";
import { waitForViewable } from "./support/desktop.mjs";
import { crop, decodePng, distinctColours, dominantColour } from "./support/png.mjs";
import { eventually, portAnswers, Scope, sleep, withTimeLimit } from "./support/processes.mjs";
import { DATA_SERVICE, standInResources } from "./support/resources.mjs";
import { signInThroughPage } from "./support/sign-in.mjs";

const REPO = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const CLOUD_PORT = 18071;
const PORTS = [18060, 18064, 7726];
// Long enough for the frame to finish its last repaint; the stall needed no more than that.
const QUIET_MS = 1500;
const SHOT_TIME_LIMIT_MS = 10_000;

// A shop profile already made, so the frame opens at once.
const MEMORY_SEED = { global: { profile: { subject: "测试小店" } } };

// Within one step of a colour channel: the PNG holds what the page asked for, give or take rounding.
const sameColour = (a, b) => a.every((channel, i) => Math.abs(channel - b[i]) <= 1);
const rgb = (text) => text.match(/\d+/g).slice(0, 3).map(Number);

describe("screenshots of the signed-in frame", { timeout: 360_000 }, () => {
  const scope = new Scope();
  let session;
  let layout;

  before(async () => {
    for (const port of PORTS) assert.equal(await portAnswers(port), false, `port ${port} is taken before the test`);
    const cloud = await startCloudBackend({ port: CLOUD_PORT });
    scope.add(() => cloud.close());
    const sandbox = await makeSandbox(scope);
    sandbox.env.TOLVANE_RESOURCE_DIR = (await standInResources(sandbox.root, { dataService: DATA_SERVICE, memorySeed: MEMORY_SEED })).resources;
    sandbox.env.TOLVANE_FAKE_NODE_MODULES = join(REPO, "web", "node_modules");
    ({ session } = await startAppSession(scope, sandbox));
    const windowId = await waitForViewable(MAIN_WINDOW_TITLE, 20_000);
    await signInThroughPage(session, windowId, cloud);
    await eventually(
      "the signed-in frame on the keyword research page",
      () => session.execute(`return location.pathname === "/research/keywords" && !!document.querySelector('nav[aria-label="主导航"]');`),
      30_000,
    );
    layout = await session.execute(`
      const box = (element) => { const r = element.getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height }; };
      const rail = document.querySelector('nav[aria-label="主导航"]');
      return {
        scale: devicePixelRatio, width: innerWidth, height: innerHeight,
        rail: box(rail), main: box(document.querySelector("main")),
        railBackground: getComputedStyle(rail).backgroundColor,
      };`);
  });
  after(() => scope.dispose());

  const inPixels = (rect) => Object.fromEntries(Object.entries(rect).map(([key, value]) => [key, value * layout.scale]));

  async function takeWhenStill(what, take) {
    await sleep(QUIET_MS);
    return withTimeLimit(take(), SHOT_TIME_LIMIT_MS, what);
  }

  test("of the page: window-sized, with the rail drawn apart from the page beside it", async () => {
    const png = await takeWhenStill("screenshot of the signed-in frame", () => session.screenshot());
    await keep("signed-in-frame.png", png);
    const image = decodePng(png);
    assert.deepEqual([image.width, image.height], [layout.width * layout.scale, layout.height * layout.scale]);

    const rail = crop(image, inPixels(layout.rail));
    const railColour = dominantColour(rail);
    assert.ok(sameColour(railColour, rgb(layout.railBackground)), `the rail is ${railColour}, not ${layout.railBackground}`);
    // A background, icons and labels, not one flat colour.
    assert.ok(distinctColours(rail) >= 4, `only ${distinctColours(rail)} colours in the rail`);
    const pageColour = dominantColour(crop(image, inPixels(layout.main)));
    assert.ok(!sameColour(railColour, pageColour), `the rail and the page beside it are both ${railColour}`);
  });

  test("of the rail alone: the element's size, its own background and its icons", async () => {
    const rail = await session.findElement('nav[aria-label="主导航"]');
    const png = await takeWhenStill("screenshot of the rail", () => session.elementScreenshot(rail));
    await keep("signed-in-rail.png", png);
    const image = decodePng(png);
    const expected = inPixels(layout.rail);
    assert.ok(
      Math.abs(image.width - expected.width) <= 1 && Math.abs(image.height - expected.height) <= 1,
      `the rail's picture is ${image.width}x${image.height}, the rail ${expected.width}x${expected.height}`,
    );
    assert.ok(sameColour(dominantColour(image), rgb(layout.railBackground)), `the rail's picture is mostly ${dominantColour(image)}`);
    assert.ok(distinctColours(image) >= 4, `only ${distinctColours(image)} colours in the rail's picture`);
  });
});
