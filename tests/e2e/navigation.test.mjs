// The app's window shows the app and nothing else. Links, second windows and scripts that would
// take it to another address leave it on tolvane://localhost: web and mail addresses go to the
// desktop's opener (here an xdg-open that only writes them down), other addresses are refused
// and logged, and no second window appears.
import assert from "node:assert/strict";
import { mkdir, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { makeSandbox, startAppSession } from "./support/app.mjs";
import { recordOpenedAddresses } from "./support/opener.mjs";
import { eventually, Scope, sleep } from "./support/processes.mjs";
import { startWebServer } from "./support/web_server.mjs";

const WAIT_MS = 5_000;
const TARGET = "navigation-test-target";

describe("the window stays on the app", { timeout: 360_000 }, () => {
  const scope = new Scope();
  let server;
  let session;
  let driver;
  let openedAddresses;

  before(async () => {
    const page = (_, response) => response.writeHead(200, { "content-type": "text/html" }).end("<p>外站");
    server = await startWebServer(scope, { "/a.png": page, "/b.png": page, "/blank": page, "/open": page, "/script": page });
    const sandbox = await makeSandbox(scope);
    openedAddresses = await recordOpenedAddresses(sandbox);
    ({ session, driver } = await startAppSession(scope, sandbox));
  });
  after(() => scope.dispose());

  // Puts an element on top of the page: an anchor with `attributes`, or a button that calls
  // window.open(`opens`) when clicked.
  function place({ attributes = {}, opens = null }) {
    return session.execute(
      `const [id, attributes, opens] = arguments;
       document.getElementById(id)?.remove();
       const element = document.createElement(opens ? "button" : "a");
       element.id = id;
       for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
       if (opens) element.addEventListener("click", () => window.open(opens));
       element.textContent = "去外站";
       element.style.cssText = "position:fixed;top:40px;left:40px;z-index:2147483647;padding:24px;background:#fff";
       document.body.appendChild(element);`,
      [TARGET, attributes, opens],
    );
  }

  // A click from the page's own script.
  const scriptClick = () => session.execute(`document.getElementById(arguments[0]).click();`, [TARGET]);
  // A click as the user's own, through the driver: only such a click may open a window.
  const userClick = async () => session.clickElement(await session.findElement(`#${TARGET}`));

  async function assertOnTheSignInPage() {
    const where = await session.execute(
      `return { href: location.href, signIn: !!document.querySelector('input[placeholder="请输入您的账号..."]') };`,
    );
    assert.match(where.href, /^tolvane:\/\/localhost\//, "the window left the app");
    assert.ok(where.signIn, `the sign-in page is gone from ${where.href}`);
    assert.equal((await session.windowHandles()).length, 1, "a second window was opened");
  }

  async function waitUntilOpened(address) {
    await eventually(`${address} handed to the opener`, async () => (await openedAddresses()).includes(address), WAIT_MS);
  }

  const asked = (path) => server.requests.filter((request) => request.url === path).length;

  const outside = [
    { name: "a link to a loopback web address", path: "/a.png", attributes: {}, click: scriptClick },
    { name: "a link with `download` to a remote address", path: "/b.png", attributes: { download: "b.png" }, click: scriptClick },
    { name: "a link with target=_blank", path: "/blank", attributes: { target: "_blank" }, click: userClick },
    { name: "window.open", path: "/open", opens: true, click: userClick },
  ];
  for (const { name, path, attributes, opens, click } of outside) {
    test(`${name} goes to the desktop's opener and the window stays`, async () => {
      const address = `${server.origin}${path}`;
      await place(opens ? { opens: address } : { attributes: { ...attributes, href: address } });
      await click();
      await waitUntilOpened(address);
      await assertOnTheSignInPage();
      assert.equal(asked(path), 0, `the web view itself asked for ${path}`);
    });
  }

  test("a mailto: link goes to the desktop's opener", async () => {
    await place({ attributes: { href: "mailto:help@tolvane.com" } });
    await scriptClick();
    await waitUntilOpened("mailto:help@tolvane.com");
    await assertOnTheSignInPage();
  });

  test("a script setting location to a web address is stopped at its answer and opened outside", async () => {
    const address = `${server.origin}/script`;
    await session.execute(`location.href = arguments[0];`, [address]);
    await waitUntilOpened(address);
    await assertOnTheSignInPage();
  });

  // WebKit itself keeps the app's page from going to a file: address; either way nothing opens.
  const refused = [
    { name: "a file: link", address: "file:///etc/passwd", logged: null, how: "link" },
    { name: "an ftp: link", address: "ftp://127.0.0.1/x", logged: "ftp://127.0.0.1/x", how: "link" },
    { name: "a link to another tolvane host", address: "tolvane://other/", logged: "tolvane://other/", how: "link" },
    { name: "a data: page set as location", address: "data:text/html,<p>not the app", logged: "data:text/html", how: "script" },
  ];
  for (const { name, address, logged, how } of refused) {
    test(`${name} is refused, and nothing is opened`, async () => {
      const before = (await openedAddresses()).length;
      if (how === "link") {
        await place({ attributes: { href: address } });
        await scriptClick();
      } else {
        await session.execute(`location.href = arguments[0];`, [address]);
      }
      if (logged) {
        const escaped = logged.replace(/[.*+?^${}()|[\]\\/]/g, "\\$&");
        await driver.waitForLine(new RegExp(`\\[WARN\\] \\[navigation\\] Refused to go to ${escaped}$`), WAIT_MS);
      }
      await sleep(500); // what an opener would be handed in the meantime
      assert.equal((await openedAddresses()).length, before, `${address} was handed to the opener`);
      await assertOnTheSignInPage();
    });
  }

  test("the window looks as before", async () => {
    await session.execute(`document.getElementById(arguments[0])?.remove();`, [TARGET]);
    await assertOnTheSignInPage();
    if (process.env.TOLVANE_E2E_ARTIFACTS) {
      await mkdir(process.env.TOLVANE_E2E_ARTIFACTS, { recursive: true });
      await writeFile(join(process.env.TOLVANE_E2E_ARTIFACTS, "after-outside-links.png"), await session.screenshot());
    }
  });
});
