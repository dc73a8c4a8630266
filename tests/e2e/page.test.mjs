// The page the app serves from inside itself, as the web view shows it.
import assert from "node:assert/strict";
import { mkdir, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { APP_PAGE, makeSandbox, startAppSession } from "./support/app.mjs";
import { decodePng, distinctColours } from "./support/png.mjs";
import { Scope } from "./support/processes.mjs";

const LOADING_TEXT = "正在加载系统资源，请耐心等待";

describe("the embedded page", { timeout: 60_000 }, () => {
  const scope = new Scope();
  let session;

  before(async () => {
    ({ session } = await startAppSession(scope, await makeSandbox(scope)));
  });
  after(() => scope.dispose());

  test("is the host page of the app's own origin, showing the loading text", async () => {
    assert.equal(await session.url(), APP_PAGE);
    const shown = await session.execute(`
      const title = document.querySelector(".load_title");
      return title && { text: title.textContent, height: title.getBoundingClientRect().height };`);
    assert.ok(shown, "the page has no loading title");
    assert.equal(shown.text, LOADING_TEXT);
    assert.ok(shown.height > 0, "the loading title takes no room on the page");
  });

  test("draws Chinese text with real glyphs, not the missing-glyph box", async () => {
    // Missing glyphs all draw the same box, so two different characters drawing alike (or like a
    // private-use character no font has) means the text is not readable.
    const glyphs = await session.execute(`
      const font = getComputedStyle(document.querySelector(".load_title")).fontFamily;
      const draw = (text) => {
        const canvas = document.createElement("canvas");
        canvas.width = canvas.height = 48;
        const pen = canvas.getContext("2d");
        pen.font = "40px " + font;
        pen.fillText(text, 4, 40);
        return Array.from(pen.getImageData(0, 0, 48, 48).data.filter((_, i) => i % 4 === 3)).join(",");
      };
      return { first: draw("正"), second: draw("载"), missing: draw("\\u{10FFFD}"), blank: draw(" ") };`);
    assert.notEqual(glyphs.first, glyphs.blank, "正 draws nothing");
    assert.notEqual(glyphs.first, glyphs.second, "正 and 载 draw the same shape");
    assert.notEqual(glyphs.first, glyphs.missing, "正 draws the missing-glyph box");
  });

  test("shows on screen: the screenshot is window-sized and not blank", async () => {
    const png = await session.screenshot();
    if (process.env.TOLVANE_E2E_ARTIFACTS) {
      await mkdir(process.env.TOLVANE_E2E_ARTIFACTS, { recursive: true });
      await writeFile(join(process.env.TOLVANE_E2E_ARTIFACTS, "loading-screen.png"), png);
    }
    const image = decodePng(png);
    assert.ok(image.width >= 800 && image.height >= 600, `screenshot is ${image.width}x${image.height}`);
    // A blank or failed paint is one colour; the loading screen has a background, three greys
    // and anti-aliased text.
    assert.ok(distinctColours(image) >= 4, `only ${distinctColours(image)} colours on screen`);
  });
});
