// Signing in through the app's own sign-in page as a user does, with real key presses.
import assert from "node:assert/strict";

import { pressKeys, typeText } from "./desktop.mjs";
import { APP_PAGE } from "./app.mjs";
import { eventually } from "./processes.mjs";

// Real key presses into the page's field with this placeholder. The web view takes the keys a
// little after xdotool has sent them, so the next field waits until they are in.
export async function typeInto(session, windowId, placeholder, text) {
  const find = `const field = document.querySelector('input[placeholder="' + arguments[0] + '"]');`;
  const focused = await session.execute(`${find} field?.focus(); return !!field && document.activeElement === field;`, [placeholder]);
  assert.ok(focused, `no field "${placeholder}" on ${await session.url()}`);
  await typeText(windowId, text);
  await eventually(`"${text}" in the field "${placeholder}"`, () => session.execute(`${find} return field.value === arguments[1];`, [placeholder, text]), 5_000);
}

// The captcha text the fake cloud handed out last: from its state when it runs in this process,
// through its control API (`{ origin }`) when it runs in another.
async function lastCaptcha(cloud) {
  if (cloud.state) return [...cloud.state.captchas.values()].at(-1);
  const response = await fetch(`${cloud.origin}/__fake/state`);
  return Object.values((await response.json()).captchas).at(-1);
}

// Waits for the sign-in page and its captcha, then signs in as the fake cloud's "tester" with the
// captcha text the cloud handed out last. Answers that text.
export async function signInThroughPage(session, windowId, cloud) {
  await eventually(
    "the sign-in page with its captcha",
    () => session.execute(`return location.pathname === "/login" && !!document.querySelector('img[alt="验证码"]');`),
    15_000,
  );
  const captchaText = await lastCaptcha(cloud);
  await typeInto(session, windowId, "请输入您的账号...", "tester");
  await typeInto(session, windowId, "••••••••", "secret123");
  await typeInto(session, windowId, "输入验证码", captchaText);
  await pressKeys(windowId, "Return");
  return captchaText;
}

// Signs in with a token the fake cloud issued (as a stored sign-in would), waits for the signed-in
// frame, then goes to `path` through the router and waits for `ready` (a selector) there.
export async function openSignedIn(session, token, path, ready) {
  await session.execute(`localStorage.setItem("Admin-Token", arguments[0]);`, [token]);
  await session.navigate(APP_PAGE);
  await eventually(
    "the signed-in frame",
    () => session.execute(`return !!document.querySelector('nav[aria-label="主导航"]') && location.pathname !== "/login";`),
    45_000,
  ).catch((error) => failWithPage(session, error));
  // The router follows the history; the page's own navigation outside components does this. The
  // home's redirects may still be under way and replace the entry, so a page that is elsewhere is
  // sent to `path` again.
  await eventually(
    `${ready} on ${path}`,
    () =>
      session.execute(
        `const [path, ready] = arguments;
         if (location.pathname !== path) {
           history.pushState(null, "", path);
           dispatchEvent(new PopStateEvent("popstate", { state: null }));
           return false;
         }
         return !!document.querySelector(ready);`,
        [path, ready],
      ),
    15_000,
    250,
  ).catch((error) => failWithPage(session, error));
}

// Where the page stood instead, so that a failure says what it saw.
async function failWithPage(session, error) {
  const seen = await session.execute(`return location.pathname + ": " + (document.body?.innerText ?? "").slice(0, 400);`).catch(() => "(no answer)");
  throw new Error(`${error.message}; the page showed ${seen}`);
}
