// Signing in through the app's own page against the fake cloud (the test build's cloud origin is
// http://127.0.0.1:18071), and the token reaching the file the sidecars read; signing out empties it.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { describe, test } from "node:test";

import { startCloudBackend } from "../fakes/cloud-backend.mjs";
import { MAIN_WINDOW_TITLE, makeSandbox, startAppSession } from "./support/app.mjs";
import { waitForViewable } from "./support/desktop.mjs";
import { eventually, scopeFor } from "./support/processes.mjs";
import { signInThroughPage } from "./support/sign-in.mjs";

const CLOUD_PORT = 18071;

async function tokenFile(home) {
  try {
    return JSON.parse(await readFile(join(home, ".tolvane", "token.json"), "utf8"));
  } catch (error) {
    if (error.code === "ENOENT") return null;
    throw error;
  }
}

describe("signing in through the page", { timeout: 270_000 }, () => {
  test("writes the token for the sidecars, and signing out clears it", async (t) => {
    const scope = scopeFor(t);
    const cloud = await startCloudBackend({ port: CLOUD_PORT });
    scope.add(() => cloud.close());
    const sandbox = await makeSandbox(scope);
    const { session } = await startAppSession(scope, sandbox);
    const windowId = await waitForViewable(MAIN_WINDOW_TITLE, 20_000);

    // A fresh profile has no token, so the app opens on the sign-in page and loads a captcha.
    const captchaText = await signInThroughPage(session, windowId, cloud);

    const jwt = await eventually(
      "a token in the page",
      () => session.execute(`return localStorage.getItem("Admin-Token");`),
      15_000,
    );
    assert.equal(JSON.parse(Buffer.from(jwt.split(".")[1], "base64url")).userId, 1);
    const written = await eventually(
      "the token file",
      async () => {
        const file = await tokenFile(sandbox.home);
        return file?.token ? file : null;
      },
      10_000,
    );
    assert.deepEqual(written, { token: jwt });
    const signIn = cloud.requests.find((request) => request.path === "/login");
    assert.equal(signIn.body.code, captchaText);

    await session.executeAsync(`window.__TOLVANE_AUTOMATION__.signOut().then(() => arguments[0](true));`);
    await eventually("the token file emptied", async () => (await tokenFile(sandbox.home))?.token === "", 10_000);
    assert.deepEqual(await tokenFile(sandbox.home), { token: "" });
    const signOut = cloud.requests.find((request) => request.path === "/logout");
    assert.equal(signOut?.headers.authorization, `Bearer ${jwt}`);
    await eventually("the sign-in page again", () => session.execute(`return location.pathname === "/login";`), 5_000);
  });
});
