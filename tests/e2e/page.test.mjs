// The page the app serves from inside itself, as the web view shows it.
import assert from "node:assert/strict";
import { mkdir, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { APP_PAGE, makeSandbox, startAppSession } from "./support/app.mjs";
import { decodePng, distinctColours } from "./support/png.mjs";
import { eventually, Scope } from "./support/processes.mjs";

const SIGN_IN_HEADING = "欢迎回来";
// The page's heading with the text arguments[0], for scripts run in the page.
const FIND_HEADING = `const heading = [...document.querySelectorAll("h2")].find((h) => h.textContent === arguments[0]);`;

describe("the embedded page", { timeout: 180_000 }, () => {
  const scope = new Scope();
  let session;

  before(async () => {
    ({ session } = await startAppSession(scope, await makeSandbox(scope)));
  });
  after(() => scope.dispose());

  test("is the app's own page: the application replaces the loading picture with the sign-in page", async () => {
    // A fresh profile holds no token, so every path the page starts on leads to sign-in.
    const shown = await eventually(
      "the sign-in page",
      () =>
        session.execute(
          `${FIND_HEADING}
           return heading && {
             href: location.href,
             loader: !!document.getElementById("loader"),
             height: heading.getBoundingClientRect().height,
           };`,
          [SIGN_IN_HEADING],
        ),
      15_000,
    );
    assert.equal(shown.href, new URL("/login", APP_PAGE).href);
    assert.equal(shown.loader, false, "the loading picture is still on the page");
    assert.ok(shown.height > 0, "the sign-in heading takes no room on the page");
  });

  test("draws Chinese text with real glyphs, not the missing-glyph box", async () => {
    // Missing glyphs all draw the same box, so two different characters drawing alike (or like a
    // private-use character no font has) means the text is not readable.
    const glyphs = await session.execute(
      `${FIND_HEADING}
      const font = getComputedStyle(heading).fontFamily;
      const draw = (text) => {
        const canvas = document.createElement("canvas");
        canvas.width = canvas.height = 48;
        const pen = canvas.getContext("2d");
        pen.font = "40px " + font;
        pen.fillText(text, 4, 40);
        return Array.from(pen.getImageData(0, 0, 48, 48).data.filter((_, i) => i % 4 === 3)).join(",");
      };
      return { first: draw("欢"), second: draw("迎"), missing: draw("\\u{10FFFD}"), blank: draw(" ") };`,
      [SIGN_IN_HEADING],
    );
    assert.notEqual(glyphs.first, glyphs.blank, "欢 draws nothing");
    assert.notEqual(glyphs.first, glyphs.second, "欢 and 迎 draw the same shape");
    assert.notEqual(glyphs.first, glyphs.missing, "欢 draws the missing-glyph box");
  });

  test("shows on screen: the screenshot is window-sized and not blank", async () => {
    const png = await session.screenshot();
    if (process.env.TOLVANE_E2E_ARTIFACTS) {
      await mkdir(process.env.TOLVANE_E2E_ARTIFACTS, { recursive: true });
      await writeFile(join(process.env.TOLVANE_E2E_ARTIFACTS, "sign-in-page.png"), png);
    }
    const image = decodePng(png);
    assert.ok(image.width >= 800 && image.height >= 600, `screenshot is ${image.width}x${image.height}`);
    // A blank or failed paint is one colour; the sign-in page has a background, a card, a
    // coloured button and anti-aliased text.
    assert.ok(distinctColours(image) >= 4, `only ${distinctColours(image)} colours on screen`);
  });

  // The page routes in the browser's history, so a reload (or an address given to the window) on
  // a route asks the app's origin for the route's own path.
  async function headingAt(title) {
    return eventually(
      `the page "${title}"`,
      () => session.execute(`${FIND_HEADING} return heading && location.pathname;`, [title]),
      15_000,
    );
  }

  test("a reload on a route opens that route again, not a page saying Not Found", async () => {
    await session.navigate(new URL("/reset-password", APP_PAGE).href);
    assert.equal(await headingAt("重置密码"), "/reset-password");
    await session.refresh();
    assert.equal(await headingAt("重置密码"), "/reset-password");
    // A route behind sign-in loads the page too, whose guard then sends a visitor to sign-in.
    await session.navigate(new URL("/create/chat", APP_PAGE).href);
    assert.equal(await headingAt(SIGN_IN_HEADING), "/login");
  });

  test("a file the page does not have is still not found; one it has is served", async () => {
    const statuses = await session.executeAsync(
      `const done = arguments[0];
       Promise.all(["/static/js/missing.js", "/logo.png"].map((path) => fetch(path).then((r) => r.status, String)))
         .then(done);`,
    );
    assert.deepEqual(statuses, [404, 200]);
  });

  // Whatever slips past the page's own cleaning stays inert: the page's policy runs scripts from
  // its own files only. Each blocked attempt is reported as a violation, which the case waits for.
  test("runs no script injected into it: neither an inline <script> nor an onerror attribute", async () => {
    const outcome = await session.executeAsync(`
      const done = arguments[0];
      window.__injectedRan = [];
      const violations = [];
      document.addEventListener("securitypolicyviolation", (event) => {
        violations.push(event.effectiveDirective || event.violatedDirective);
        if (violations.length === 2) done({ ran: window.__injectedRan, violations, policy: event.originalPolicy });
      });
      const script = document.createElement("script");
      script.textContent = "window.__injectedRan.push('inline script')";
      document.body.append(script);
      const holder = document.createElement("div");
      holder.innerHTML = '<img alt="" src="data:," onerror="window.__injectedRan.push(\\'onerror\\')">';
      document.body.append(holder);`);
    assert.deepEqual(outcome.ran, []);
    assert.equal(outcome.violations.length, 2);
    for (const directive of outcome.violations) assert.match(directive, /^script-src/);
    assert.match(outcome.policy, /(^|; )script-src 'self'(;|$)/);
    assert.match(outcome.policy, /(^|; )object-src 'none'(;|$)/);
    assert.equal(await session.execute(`return window.__injectedRan.length;`), 0);
  });
});
