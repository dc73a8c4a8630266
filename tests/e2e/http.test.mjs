// Fetching through the native side's HTTP service, the way the page's fetch wrapper does:
// start a request (its id), send it (the response head), then read the body until done.
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { after, before, describe, test } from "node:test";

import { APP_PAGE, invoke, invokeOk, makeSandbox, startAppSession } from "./support/app.mjs";
import { eventually, Scope } from "./support/processes.mjs";
import { startWebServer } from "./support/web_server.mjs";

const clientConfig = (url) => ({ clientConfig: { method: "GET", url, headers: [], data: null } });

describe("fetch through the HTTP service", { timeout: 180_000 }, () => {
  const scope = new Scope();
  // Binary and larger than a socket buffer, so a body that loses, repeats or reorders pieces shows.
  const body = randomBytes(300 * 1024);
  let session;
  let server;
  let endlessClosed = false;

  before(async () => {
    server = await startWebServer(scope, {
      "/x": (_, response) =>
        response.writeHead(200, { "content-type": "application/octet-stream", "x-e2e-marker": "tolvane" }).end(body),
      // A body without end, as fast as the client takes it; it ends only when the client lets go.
      "/endless": (_, response) => {
        response.writeHead(200, { "content-type": "application/octet-stream" });
        response.on("close", () => (endlessClosed = true));
        const pump = () => {
          while (!response.destroyed && response.write(body));
        };
        response.on("drain", pump);
        pump();
      },
    });
    ({ session } = await startAppSession(scope, await makeSandbox(scope)));
  });
  after(() => scope.dispose());

  test("a URL inside the scope is fetched: status, head and the whole body", async () => {
    const url = `${server.origin}/x`;
    const rid = await invokeOk(session, "plugin:http|fetch", clientConfig(url));
    assert.equal(typeof rid, "number");

    const head = await invokeOk(session, "plugin:http|fetch_send", { rid });
    assert.deepEqual(
      { status: head.status, statusText: head.statusText, url: head.url, rid: head.rid },
      { status: 200, statusText: "OK", url, rid },
    );
    const headers = new Map(head.headers.map(([name, value]) => [name.toLowerCase(), value]));
    assert.equal(headers.get("x-e2e-marker"), "tolvane");

    const chunks = [];
    for (let reads = 0; ; reads++) {
      assert.ok(reads < 10_000, "the body never reports done");
      const { data, done } = await invokeOk(session, "plugin:http|fetch_read_body", { rid });
      chunks.push(Buffer.from(data, "base64"));
      if (done) break;
    }
    assert.ok(Buffer.concat(chunks).equals(body), "the body read back differs from the one served");
    assert.deepEqual(
      server.requests.map(({ method, url: path }) => ({ method, path })),
      [{ method: "GET", path: "/x" }],
    );
  });

  test("a reload ends what the old page left unread and lets go of its connection", async () => {
    const rid = await invokeOk(session, "plugin:http|fetch", clientConfig(`${server.origin}/endless`));
    await invokeOk(session, "plugin:http|fetch_send", { rid });
    await invokeOk(session, "plugin:http|fetch_read_body", { rid });

    await session.navigate(APP_PAGE);
    await eventually("the end of the unread body's connection", () => endlessClosed, 5_000);
    assert.deepEqual(await invoke(session, "plugin:http|fetch_read_body", { rid }), {
      ok: false,
      error: `unknown request id ${rid}`,
    });
  });

  test("a file: URL is outside the scope and refused", async () => {
    const answer = await invoke(session, "plugin:http|fetch", clientConfig("file:///etc/hosts"));
    assert.equal(answer.ok, false, `the fetch was taken: ${JSON.stringify(answer)}`);
    // A missing service refuses too, but for the wrong reason.
    assert.doesNotMatch(answer.error, /not found|not supported|not allowed by ACL/);
    assert.match(answer.error, /file:\/\/\/etc\/hosts/);
  });
});
