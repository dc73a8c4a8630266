// A page of another origin in the app's web view must not reach the native side.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { APP_PAGE, invokeOk, makeSandbox, startAppSession } from "./support/app.mjs";
import { Scope } from "./support/processes.mjs";
import { startWebServer } from "./support/web_server.mjs";

// Posts the message it is given by its parent to the bridge's handler and tells the parent what came of it.
const FRAME_PAGE = `<!doctype html><script>
  addEventListener("message", (event) => {
    const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tolvane;
    const tell = (outcome) => parent.postMessage(outcome, "*");
    if (!channel) return tell({ kind: "no handler" });
    Promise.resolve()
      .then(() => channel.postMessage(event.data))
      .then((reply) => tell({ kind: "resolved", reply: reply === undefined ? "undefined" : reply }),
            (error) => tell({ kind: "rejected", error: String(error) }));
  });
</script>`;

describe("a page of another origin", { timeout: 180_000 }, () => {
  const scope = new Scope();
  let session;
  let server;

  before(async () => {
    server = await startWebServer(scope, {
      "/": (_, response) =>
        response.writeHead(200, { "content-type": "text/html; charset=utf-8" }).end("<!doctype html><title>外站</title><p>外站"),
      "/frame": (_, response) => response.writeHead(200, { "content-type": "text/html; charset=utf-8" }).end(FRAME_PAGE),
    });
    ({ session } = await startAppSession(scope, await makeSandbox(scope)));
    await session.navigate(`${server.origin}/`);
  });
  after(() => scope.dispose());

  test("has no bridge object", async () => {
    assert.equal(await session.url(), `${server.origin}/`);
    assert.equal(await session.execute(`return typeof window.__TOLVANE_IPC__;`), "undefined");
  });

  // Messages shaped like the bridge's, with a guessed token and with none.
  const messages = [
    { name: "a message with a guessed token", text: "0123456789abcdef0123456789abcdef\nget_workdir_path\n{}" },
    { name: "a bare command name", text: "get_workdir_path" },
  ];
  for (const { name, text } of messages) {
    test(`gets no answer to ${name} posted to the message handler`, async () => {
      const outcome = await session.executeAsync(
        `const [text, done] = arguments;
         const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tolvane;
         if (!channel) return done({ kind: "no handler" });
         setTimeout(() => done({ kind: "no answer within 2 s" }), 2000);
         Promise.resolve()
           .then(() => channel.postMessage(text))
           .then((reply) => done({ kind: "resolved", reply: reply === undefined ? "undefined" : reply }),
                 (error) => done({ kind: "rejected", error: String(error) }));`,
        [text],
      );
      // Silence is the only safe outcome: an answer of any content means the message got in.
      assert.ok(
        outcome.kind !== "resolved" || outcome.reply === "undefined",
        `the native side answered: ${JSON.stringify(outcome)}`,
      );
    });
  }

  test("leaves the app's own page working when the view goes back to it", async () => {
    await session.navigate(APP_PAGE);
    assert.equal(typeof (await invokeOk(session, "get_workdir_path")), "string");
  });

  // The app's own page is the top frame here. Its content policy lets no frame of another origin
  // load; were one to load, only the token would keep its messages out.
  for (const { name, text } of messages) {
    test(`in a frame of the app's own page, gets no answer to ${name}`, async () => {
      const outcome = await session.executeAsync(
        `const [src, text, done] = arguments;
         const frame = document.createElement("iframe");
         addEventListener("message", (event) => event.source === frame.contentWindow && done(event.data));
         document.addEventListener("securitypolicyviolation", (event) => {
           if (event.blockedURI.startsWith(src.slice(0, src.lastIndexOf("/"))))
             done({ kind: "refused by the policy", directive: event.effectiveDirective || event.violatedDirective });
         });
         frame.onload = () => frame.contentWindow.postMessage(text, "*");
         frame.src = src;
         document.body.appendChild(frame);
         setTimeout(() => done({ kind: "no answer within 60 s" }), 60_000);`,
        [`${server.origin}/frame`, text],
      );
      if (outcome.kind === "refused by the policy") {
        assert.match(outcome.directive, /^(frame-src|child-src|default-src)$/);
        return;
      }
      // A frame that loaded must have reached the handler, or the test proves nothing.
      assert.ok(["resolved", "rejected"].includes(outcome.kind), `the frame's message went nowhere: ${JSON.stringify(outcome)}`);
      assert.ok(
        outcome.kind !== "resolved" || outcome.reply === "undefined",
        `the native side answered: ${JSON.stringify(outcome)}`,
      );
    });
  }
});
