// The account corner in the real app, signed in against the fake cloud with the stand-ins as its
// sidecars and a home of the test's own: the settings page's launch-at-login switch writes the
// desktop's autostart entry under ~/.config/autostart and takes it away again, and the account
// panel's top-up picture, shipped under a non-ASCII name in the embedded page, loads in the web view.
import assert from "node:assert/strict";
import { readFile, stat } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { appPath, MAIN_WINDOW_TITLE, startAppSession } from "./support/app.mjs";
import { shoot as shootPage } from "./support/artifacts.mjs";
import { waitForViewable } from "./support/desktop.mjs";
import { click, clickByText } from "./support/pointer.mjs";
import { eventually, Scope } from "./support/processes.mjs";
import { openSignedIn } from "./support/sign-in.mjs";
import { startStandIns } from "./support/stand-in-sandbox.mjs";

const SWITCH = 'button[role="switch"][aria-label="开机自启动"]';
const PANEL = "nav [data-account-panel]";
const PICTURE = 'img[alt="微信二维码"]';

describe("the account corner in the app", { timeout: 540_000 }, () => {
  const scope = new Scope();
  let session;
  let cloud;
  let entry;

  before(async () => {
    let sandbox;
    ({ cloud, sandbox } = await startStandIns(scope));
    // Without XDG_CONFIG_HOME the desktop's folders are the home's own, as on a user's machine.
    delete sandbox.env.XDG_CONFIG_HOME;
    entry = join(sandbox.home, ".config", "autostart", "tol-vane-desktop.desktop");
    ({ session } = await startAppSession(scope, sandbox));
    await waitForViewable(MAIN_WINDOW_TITLE, 20_000);
    await openSignedIn(session, cloud.state.issueToken(cloud.state.users[0]), "/settings", SWITCH);
  });
  after(() => scope.dispose());

  const switchState = () => session.execute(`const s = document.querySelector(arguments[0]); return s && !s.disabled ? s.getAttribute("aria-checked") : null;`, [SWITCH]);
  const exists = (path) => stat(path).then(() => true, () => false);

  const shoot = (name) => shootPage(session, name);

  // The panel grows upwards as its parts arrive (the quota, the bloggers, the profile): a click
  // aimed at one of its buttons before then can land beside it. Settled: nothing says it is
  // loading, and the panel has kept its place and size over a few reads.
  async function panelSettled() {
    const reads = [];
    await eventually(
      "the account panel settled",
      async () => {
        reads.push(
          await session.execute(
            `const panel = document.querySelector(arguments[0]);
             if (!panel || /加载中\.\.\.|加载博主列表\.\.\./.test(panel.textContent)) return null;
             if ([...panel.querySelectorAll("[data-tile]")].some((tile) => tile.textContent.startsWith("..."))) return null;
             const { top, height } = panel.getBoundingClientRect();
             return top + " " + height;`,
            [PANEL],
          ),
        );
        const last = reads.slice(-3);
        return last.length === 3 && last[0] !== null && last.every((read) => read === last[0]);
      },
      15_000,
    );
  }

  test("launch at login writes the autostart entry and removing it takes the entry away", async () => {
    await eventually("the switch read from the shell", async () => (await switchState()) === "false", 10_000);
    assert.equal(await exists(entry), false);
    assert.equal(await session.execute(`return document.body.innerText.includes("此功能仅在桌面客户端中可用");`), false);

    await click(session, SWITCH);
    await eventually("the switch on", async () => (await switchState()) === "true", 10_000);
    const text = await readFile(entry, "utf8");
    assert.match(text, /^\[Desktop Entry\]/m);
    assert.ok(text.includes(appPath()), `the entry starts the app:\n${text}`);
    await shoot("account-settings-autostart.png");

    await click(session, SWITCH);
    await eventually("the switch off", async () => (await switchState()) === "false", 10_000);
    assert.equal(await exists(entry), false);
  });

  test("the top-up picture loads from the embedded page under its non-ASCII name", async () => {
    await click(session, 'button[aria-label="账号"]');
    await eventually("the account panel", () => session.execute(`return !!document.querySelector(arguments[0]);`, [PANEL]), 15_000);
    await panelSettled();
    await clickByText(session, PANEL, "余额充值");
    const picture = await eventually(
      "the picture loaded",
      () =>
        session.execute(
          `const image = document.querySelector(arguments[0]);
           return image && image.complete && image.naturalWidth > 0 ? { width: image.naturalWidth, src: image.src } : null;`,
          [PICTURE],
        ),
      15_000,
    );
    assert.equal(picture.width, 400);
    assert.equal(decodeURIComponent(new URL(picture.src).pathname), "/二维码.jpg");
    await shoot("account-top-up.png");
  });
});
