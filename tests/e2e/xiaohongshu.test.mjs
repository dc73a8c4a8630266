// The Xiaohongshu data service in the real app: the stand-in of tests/fakes/xiaohongshu-service.cjs
// installed as the sidecar script of a resource folder of the test's own, started by the app's
// start-up task (the manager reclaims its port from anyone else, so only the app starts it), heard
// by the page as "mcp-started", and reached by the signed-in page's own data service calls. Large
// images chosen in the app are shrunk by the compression worker from the script the page ships.
import assert from "node:assert/strict";
import { readdir, readFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { startCloudBackend } from "../fakes/cloud-backend.mjs";
import { NOISY_PHOTO_BLOB } from "../fakes/noisy-photo.mjs";
import { APP_PAGE, invokeOk, keepEvents, makeSandbox, startAppSession, toolPath } from "./support/app.mjs";
import { eventually, portAnswers, Scope } from "./support/processes.mjs";
import { DATA_SERVICE, standInResources } from "./support/resources.mjs";

const REPO = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const CLOUD_PORT = 18071;
const RUNNING = { running: true, port: 18060, url: "http://localhost:18060/mcp" };
const MB = 1024 * 1024;

// Processes whose command line names `script`.
async function processesRunning(script) {
  const pids = [];
  for (const name of await readdir("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const commandLine = await readFile(`/proc/${name}/cmdline`, "utf8").catch(() => "");
    if (commandLine.split("\0").includes(script)) pids.push(Number(name));
  }
  return pids;
}

describe("the Xiaohongshu data service in the app", { timeout: 450_000 }, () => {
  const scope = new Scope();
  let sandbox;
  let session;
  let launched;
  let listeningAfter;
  let started;
  let infoFile;

  before(async () => {
    for (const port of [18060, 7726]) assert.equal(await portAnswers(port), false, `port ${port} is taken before the test`);
    const cloud = await startCloudBackend({ port: CLOUD_PORT });
    scope.add(() => cloud.close());
    sandbox = await makeSandbox(scope);
    sandbox.env.TOLVANE_RESOURCE_DIR = (await standInResources(sandbox.root, { dataService: DATA_SERVICE })).resources;
    sandbox.env.TOLVANE_FAKE_NODE_MODULES = join(REPO, "web", "node_modules");
    infoFile = join(sandbox.root, "xhs-info.json");
    sandbox.env.TOLVANE_FAKE_XHS_INFO = infoFile;
    sandbox.cloud = cloud;
    launched = Date.now();
    ({ session } = await startAppSession(scope, sandbox));
    started = await keepEvents(session, "mcp-started");
    listeningAfter = Date.now() - launched;
  });
  after(() => scope.dispose());

  // The stand-in's control API, on the port it wrote down once it listened.
  async function fakeRequests(path) {
    const { controlPort } = JSON.parse(await readFile(infoFile, "utf8"));
    const response = await fetch(`http://127.0.0.1:${controlPort}/__fake/requests?path=${encodeURIComponent(path)}`);
    return (await response.json()).requests;
  }

  test("the start-up task starts it from the resource folder and the page hears mcp-started", async () => {
    // The report comes once the service answers, at least 3 s after launch.
    const heard = await eventually("the mcp-started event", async () => {
      const events = await started();
      return events.length > 0 && events;
    }, 25_000).catch((error) => {
      throw new Error(`${error.message} (the page listened ${listeningAfter} ms after launch)`);
    });
    assert.deepEqual(heard, [RUNNING]);
    const script = join(sandbox.env.TOLVANE_RESOURCE_DIR, "binaries", "xiaohongshu-mcp-node", "http-server.cjs");
    const { pid } = JSON.parse(await readFile(infoFile, "utf8"));
    assert.deepEqual(await processesRunning(script), [pid]);
    assert.deepEqual(await invokeOk(session, "get_mcp_status"), RUNNING);
  });

  test("the signed-in page shows it running and opens its collect-progress stream", async () => {
    const { state } = sandbox.cloud;
    const token = state.issueToken(state.users[0]);
    await session.execute(`localStorage.setItem("Admin-Token", arguments[0]);`, [token]);
    await session.navigate(APP_PAGE);
    // Without a memory service the onboarding check gives up after five tries, 2 s apart.
    await eventually(
      "the navigation rail with the service running",
      () => session.execute(`return !!document.querySelector('nav[aria-label="主导航"] [title="小红书服务运行中"]');`),
      40_000,
    );
    const streams = await eventually("the page's collect-progress stream", async () => {
      const found = await fakeRequests("/v1/notes/collect-progress");
      return found.length > 0 && found;
    }, 10_000);
    assert.equal(streams[0].method, "GET");
    assert.equal(streams[0].headers.origin, "tolvane://localhost");
  });

  // In the signed-in frame of the test before, which holds the large-image interceptor.
  test("a 6 MB photo chosen in the app reaches its handler compressed", async () => {
    // The compression worker loads the library from the page's own files, under the app's scheme.
    const built = join(toolPath(""), "..", "..", "web", "dist", "static");
    const library = (await readdir(built)).find((name) => /^browser-image-compression-.*\.js$/.test(name));
    assert.ok(library, `no compression script among the page's files in ${built}`);
    const loaded = await session.executeAsync(
      `const [name, done] = arguments;
       const url = new URL("/static/" + name, location.href).href;
       const source = "try { importScripts(" + JSON.stringify(url) + "); postMessage(typeof imageCompression); }" +
         " catch (error) { postMessage('failed: ' + error.message); }";
       const worker = new Worker(URL.createObjectURL(new Blob([source])));
       worker.onmessage = (event) => { worker.terminate(); done(event.data); };
       worker.onerror = (event) => done("worker error: " + event.message);`,
      [library],
    );
    assert.equal(loaded, "function");

    // A noisy photo JPEG cannot squeeze much, in a file input of the page's.
    const picked = await session.executeAsync(`
      const done = arguments[0];
      (async () => {
        const blob = await ${NOISY_PHOTO_BLOB};
        const input = Object.assign(document.createElement("input"), { type: "file" });
        window.__picked = [];
        input.addEventListener("change", () => window.__picked.push(Array.from(input.files, ({ name, type, size }) => ({ name, type, size }))));
        document.body.append(input);
        const transfer = new DataTransfer();
        transfer.items.add(new File([blob], "photo.jpg", { type: "image/jpeg" }));
        input.files = transfer.files;
        input.dispatchEvent(new Event("change", { bubbles: true }));
        return blob.size;
      })().then(done, (error) => done("failed: " + error.message));`);
    assert.ok(picked > 5 * MB && picked < 10 * MB, `the photo has ${picked} bytes`);
    const [files] = await eventually("the handler's call", async () => {
      const calls = await session.execute(`return window.__picked;`);
      return calls.length > 0 && calls;
    }, 60_000, 200);
    assert.equal(files.length, 1);
    assert.deepEqual([files[0].name, files[0].type], ["photo.jpg", "image/jpeg"]);
    assert.ok(files[0].size <= 2 * MB, `the copy has ${files[0].size} bytes`);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal((await session.execute(`return window.__picked.length;`)), 1);
  });

  // Last: the service does not come back. The signed-in frame of the tests before shows it running.
  test("killed from outside, it is shown stopped within seconds and get_mcp_status agrees", async () => {
    const railSays = (title) =>
      session.execute(`return !!document.querySelector('nav[aria-label="主导航"] [title="' + arguments[0] + '"]');`, [title]);
    assert.equal(await railSays("小红书服务运行中"), true);
    const terminated = await keepEvents(session, "mcp-terminated");
    const { pid } = JSON.parse(await readFile(infoFile, "utf8"));
    process.kill(pid, "SIGKILL");
    const heard = await eventually("the mcp-terminated event", async () => {
      const events = await terminated();
      return events.length > 0 && events;
    }, 10_000);
    assert.deepEqual(heard, [{ ...RUNNING, running: false }]);
    await eventually("the navigation rail with the service stopped", () => railSays("小红书服务已停止"), 10_000);
    assert.deepEqual(await invokeOk(session, "get_mcp_status"), { ...RUNNING, running: false });
  });
});
