// The built page in headless Chromium, as the desktop shell would show it: one build into a temp
// folder against a fake cloud, a loopback server with the history fallback of the app's own
// scheme, the bridge stand-in in every page, and the fake memory service on its fixed port.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { createHash } from "node:crypto";
import { cp, mkdir, mkdtemp, readdir, readFile, rename, rm, stat, writeFile } from "node:fs/promises";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { basename, extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";

import { startCloudBackend } from "../../fakes/cloud-backend.mjs";
import { startMemoryService } from "../../fakes/memory-service.mjs";

const repo = resolve(fileURLToPath(new URL("../../..", import.meta.url)));
const webDir = join(repo, "web");
const standInPath = join(repo, "tests", "fakes", "bridge-stand-in.js");
// The packages live with the page, not beside these tests.
const requireFromWeb = createRequire(join(webDir, "package.json"));
const { chromium } = requireFromWeb("playwright-core");

export const CHROMIUM_ARGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

// The fake cloud's e-mail code for every address in this run.
export const EMAIL_CODE = "246810";

// Visited first to write local storage before the app runs; never the app itself.
const SEED_PATH = "/__seed";

const CONTENT_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".ico": "image/x-icon",
  ".json": "application/json",
};

function run(command, args, options) {
  return new Promise((resolvePromise, reject) => {
    const child = spawn(command, args, { ...options, stdio: ["ignore", "pipe", "pipe"] });
    let output = "";
    child.stdout.on("data", (chunk) => (output += chunk));
    child.stderr.on("data", (chunk) => (output += chunk));
    child.on("error", reject);
    child.on("exit", (code) =>
      code === 0 ? resolvePromise(output) : reject(new Error(`${command} ${args.join(" ")} ended with ${code}\n${output}`)),
    );
  });
}

// Stand-ins for the origins while the page is built once: each harness copies that build and
// writes its own origins in, since every run's fake cloud listens on a port of its own.
const CLOUD_PLACEHOLDER = "http://cloud.page-build.invalid";
// A fixture page's origins unless its build says otherwise: closed loopback ports.
const DEFAULT_CLOUD_ORIGIN = "http://127.0.0.1:9";
const DEFAULT_IMAGE_PROXY_ORIGIN = "http://127.0.0.2:9";
const IMAGE_PROXY_PLACEHOLDER = "http://image-proxy.page-build.invalid";
// One cache folder per tree, so that a run in another checkout neither uses nor clears this one's.
const BUILD_CACHE = join(tmpdir(), `tolvane-browser-page-builds-${createHash("sha256").update(webDir).digest("hex").slice(0, 12)}`);
const SKIPPED_IN_KEY = new Set(["node_modules", "build", "dist"]);
// The page's own tests are no part of its build.
const TEST_FILE = /\.test\.tsx?$/;

// What a build depends on: every file of the page but its tests (name, size, time), the packages, and the
// environment the build reads.
async function buildKey(imageProxyOrigin, extraFolders = []) {
  const hash = createHash("sha256");
  const walk = async (folder) => {
    const entries = (await readdir(folder, { withFileTypes: true })).sort((a, b) => a.name.localeCompare(b.name));
    for (const entry of entries) {
      const path = join(folder, entry.name);
      if (entry.isDirectory()) {
        if (!SKIPPED_IN_KEY.has(entry.name)) await walk(path);
      } else if (entry.isFile() && !TEST_FILE.test(entry.name)) {
        const info = await stat(path);
        hash.update(`${path}\0${info.size}\0${info.mtimeMs}\n`);
      }
    }
  };
  await walk(webDir);
  for (const folder of extraFolders) await walk(folder);
  const lock = await stat(join(webDir, "node_modules", ".package-lock.json")).catch(() => null);
  hash.update(`packages ${lock?.mtimeMs ?? 0}\n`);
  const environment = Object.entries(process.env).filter(([name]) => name.startsWith("TOLVANE_IMAGE_"));
  hash.update(JSON.stringify([imageProxyOrigin ?? null, environment.sort()]));
  return hash.digest("hex").slice(0, 24);
}

// The folder `build(folder)` fills, kept in `cache` under `key`: built once, into a folder of its
// own that becomes the kept one when done (whose `marker` file says it is), and the builds of older
// trees removed, as they are of no more use.
async function cachedBuild(cache, key, marker, build) {
  const cached = join(cache, key);
  if (existsSync(join(cached, marker))) return cached;
  await mkdir(cache, { recursive: true });
  const building = await mkdtemp(join(cache, "building-"));
  try {
    await build(building);
    // Another run may have finished the same build meanwhile; either copy will do.
    await rename(building, cached).catch(() => rm(building, { recursive: true, force: true }));
  } catch (error) {
    await rm(building, { recursive: true, force: true });
    throw error;
  }
  for (const entry of await readdir(cache)) {
    if (entry !== key && !entry.startsWith("building-")) await rm(join(cache, entry), { recursive: true, force: true });
  }
  return cached;
}

async function freshBuild(imageProxyOrigin) {
  return cachedBuild(BUILD_CACHE, await buildKey(imageProxyOrigin), "index.html", async (folder) => {
    const env = { ...process.env, TOLVANE_CLOUD_ORIGIN: CLOUD_PLACEHOLDER };
    if (imageProxyOrigin) env.TOLVANE_IMAGE_PROXY_ORIGIN = IMAGE_PROXY_PLACEHOLDER;
    await run(join(webDir, "node_modules", ".bin", "vite"), ["build", "--outDir", folder, "--emptyOutDir", "--logLevel", "warn"], {
      cwd: webDir,
      env,
    });
  });
}

// The page every harness copies, built ahead of the tests (scripts/test.sh does so before the
// browser files run, so that no file's time limit pays for the build).
export function prebuildPage() {
  return freshBuild();
}

// Without `imageProxyOrigin` the page keeps the build's own image proxy (the environment's or
// the production one).
async function buildPage(outDir, cloudOrigin, imageProxyOrigin) {
  const built = await freshBuild(imageProxyOrigin);
  await cp(built, outDir, { recursive: true });
  for (const entry of await readdir(outDir, { recursive: true, withFileTypes: true })) {
    if (!entry.isFile() || ![".js", ".html", ".css"].includes(extname(entry.name))) continue;
    const path = join(entry.parentPath ?? entry.path, entry.name);
    const text = await readFile(path, "utf8");
    if (!text.includes(CLOUD_PLACEHOLDER) && !text.includes(IMAGE_PROXY_PLACEHOLDER)) continue;
    const written = text.replaceAll(CLOUD_PLACEHOLDER, cloudOrigin).replaceAll(IMAGE_PROXY_PLACEHOLDER, imageProxyOrigin ?? "");
    await writeFile(path, written);
    // A compressed copy beside it would still hold the stand-ins.
    if (existsSync(`${path}.gz`)) await writeFile(`${path}.gz`, gzipSync(written));
  }
}

// The page a fixture runs in when it brings none of its own: its main.tsx in an empty root, under
// the folder's name.
function fixturePage(...entryDirs) {
  const pages = new Map();
  for (const entryDir of entryDirs) {
    const page = join(entryDir, "index.html");
    if (existsSync(page)) continue;
    pages.set(
      page,
      `<!doctype html>
<html lang="zh-CN">
  <head>
    <meta charset="UTF-8" />
    <title>${basename(entryDir)}</title>
  </head>
  <body>
    <div id="root"></div>
    <script type="module" src="./main.tsx"></script>
  </body>
</html>
`,
    );
  }
  return {
    name: "tolvane:fixture-page",
    resolveId: (id) => (pages.has(id) ? id : null),
    load: (id) => pages.get(id) ?? null,
  };
}

const FIXTURES_DIR = join(repo, "tests", "browser", "fixtures");
const FIXTURE_CACHE = `${BUILD_CACHE}-fixtures`;

// A build of fixture pages (each in `entryDirs`, a folder with main.tsx whose imports reach into
// web/) from `root`, with the page's Vite and the given origins; `build` holds Vite's build options.
async function buildFixturePages({ root, entryDirs, cloudOrigin, imageProxyOrigin, build }) {
  const vite = await import(pathToFileURL(join(webDir, "node_modules", "vite", "dist", "node", "index.js")).href);
  const { default: tailwindcss } = await import(pathToFileURL(join(webDir, "node_modules", "@tailwindcss", "vite", "dist", "index.mjs")).href);
  await vite.build({
    configFile: false,
    root,
    plugins: [fixturePage(...entryDirs), tailwindcss()],
    logLevel: "warn",
    define: {
      __TOLVANE_CLOUD_ORIGIN__: JSON.stringify(cloudOrigin),
      __TOLVANE_IMAGE_PROXY__: JSON.stringify({ origin: imageProxyOrigin, services: {} }),
    },
    esbuild: { jsx: "automatic" },
    // React resolves to the page's one copy, wherever the importer sits.
    resolve: { alias: [{ find: /^(react|react-dom)(\/.*)?$/, replacement: join(webDir, "node_modules", "$1$2") }] },
    build,
  });
}

// The fixture folders' pages, with the default origins of buildEntry, built together once per tree
// (one build shares the work on the page's modules that every fixture imports): the folder of
// "<fixture>/index.html" pages and their shared assets. The harness serves it whole, each
// fixture's page at every path of its own server.
export async function fixtureBuilds() {
  const names = (await readdir(FIXTURES_DIR, { withFileTypes: true }))
    .filter((entry) => entry.isDirectory() && ["main.tsx", "index.html"].some((file) => existsSync(join(FIXTURES_DIR, entry.name, file))))
    .map((entry) => entry.name)
    .sort();
  // The build's settings are this file's.
  const settings = await stat(fileURLToPath(import.meta.url));
  const key = createHash("sha256").update(`${await buildKey(null, [FIXTURES_DIR])} ${settings.size} ${settings.mtimeMs}`).digest("hex").slice(0, 24);
  return cachedBuild(FIXTURE_CACHE, key, "built", async (folder) => {
    await buildFixturePages({
      root: FIXTURES_DIR,
      entryDirs: names.map((name) => join(FIXTURES_DIR, name)),
      cloudOrigin: DEFAULT_CLOUD_ORIGIN,
      imageProxyOrigin: DEFAULT_IMAGE_PROXY_ORIGIN,
      build: {
        outDir: folder,
        emptyOutDir: true,
        rollupOptions: { input: Object.fromEntries(names.map((name) => [name, join(FIXTURES_DIR, name, "index.html")])) },
      },
    });
    await writeFile(join(folder, "built"), names.join("\n"));
  });
}

// Whether `entryDir` is one of the fixture folders that fixtureBuilds builds.
export function isSharedFixture(entryDir) {
  return resolve(entryDir, "..") === FIXTURES_DIR;
}

// A page of a test's own (a folder with main.tsx whose imports reach into web/) built into
// `outDir` with the page's Vite; React resolves to the page's one copy, wherever the importer sits.
// A fixture that imports the page's style sheet gets its Tailwind classes too (its own CSS names
// the folders to scan with @source, as the fixture sits outside web/). `build` adds Vite build
// options, e.g. { minify: false, sourcemap: true } for a profiler's reader. The cloud and the image
// proxy (`imageProxyOrigin`, e.g. the fake image proxy's origin) default to closed loopback ports.
export async function buildEntry(
  entryDir,
  outDir,
  { cloudOrigin = DEFAULT_CLOUD_ORIGIN, imageProxyOrigin = DEFAULT_IMAGE_PROXY_ORIGIN, build: buildOptions = {} } = {},
) {
  await buildFixturePages({
    root: entryDir,
    entryDirs: [entryDir],
    cloudOrigin,
    imageProxyOrigin,
    build: { outDir, emptyOutDir: true, rollupOptions: { input: join(entryDir, "index.html") }, ...buildOptions },
  });
}

// Any path that is not a built file gets `index` (by default root's index.html), as a history
// router needs after a reload.
export function startPageServer(root, { index = join(root, "index.html") } = {}) {
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://page").pathname);
    if (path === SEED_PATH) {
      response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end("<!doctype html><title>seed</title>");
      return;
    }
    const file = normalize(join(root, path));
    let target = index;
    if (file.startsWith(root + sep) && extname(file) !== "") {
      const found = await stat(file).catch(() => null);
      if (!found?.isFile()) {
        response.writeHead(404).end();
        return;
      }
      target = file;
    }
    response.writeHead(200, { "Content-Type": CONTENT_TYPES[extname(target)] ?? "application/octet-stream" });
    response.end(await readFile(target));
  });
  return new Promise((resolvePromise, reject) =>
    server.once("error", reject).listen(0, "127.0.0.1", () => resolvePromise(server)),
  );
}

// What the native HTTP service does for the page: the request made from outside the browser.
export async function forwardFetch({ method, url, headers, data }) {
  const response = await fetch(url, {
    method,
    headers,
    body: data ? Buffer.from(data, "base64") : undefined,
    redirect: "follow",
  });
  return {
    status: response.status,
    statusText: response.statusText,
    url: response.url,
    headers: [...response.headers],
    body: Buffer.from(await response.arrayBuffer()).toString("base64"),
  };
}

// Notes the time of every fetch the page starts, on the page's own clock.
const RECORD_FETCHES = `(() => {
  const fetches = (window.__TOLVANE_FETCHES__ = []);
  const fetch = window.fetch.bind(window);
  window.fetch = (input, init) => {
    fetches.push({ url: String(input instanceof Request ? input.url : input), time: Date.now() });
    return fetch(input, init);
  };
})();`;

export class PageHarness {
  // `imageProxyOrigin`: the image proxy the page is built against (the fake image proxy's origin,
  // started before the harness); by default the build's own.
  static async start({ imageProxyOrigin } = {}) {
    const harness = new PageHarness();
    try {
      await harness.#start(imageProxyOrigin);
    } catch (error) {
      await harness.close();
      throw error;
    }
    return harness;
  }

  #folders = [];
  #contexts = new Set();
  #browser;

  async #start(imageProxyOrigin) {
    // The memory service's port is fixed (the page knows no other): holding it for the whole run
    // also keeps a second run from starting beside this one.
    this.memory = await startMemoryService();
    this.cloud = await startCloudBackend({ emailCode: EMAIL_CODE });
    const dist = await this.#tempFolder("tolvane-browser-page-");
    await buildPage(dist, this.cloud.origin, imageProxyOrigin);
    this.pageServer = await startPageServer(dist);
    this.origin = `http://127.0.0.1:${this.pageServer.address().port}`;
  }

  async #tempFolder(prefix) {
    const folder = await mkdtemp(join(tmpdir(), prefix));
    this.#folders.push(folder);
    return folder;
  }

  // The text of the captcha the fake cloud handed out last and has not used up yet.
  latestCaptchaText() {
    return [...this.cloud.state.captchas.values()].at(-1);
  }

  // Both fakes back to their first state; every test starts from here.
  reset() {
    this.cloud.reset();
    this.memory.reset();
    return this.memory.up();
  }

  // One Chromium for the harness's whole run, started at the first `open`; each `open` gets a
  // context of its own, which shares no storage, cookies or cache with any other.
  #launchedBrowser() {
    this.#browser ??= chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: CHROMIUM_ARGS });
    return this.#browser;
  }

  /**
   * A fresh browser profile with the stand-in bridge, opened at `path`.
   * `storage` is written to the page origin's local storage before the app first runs;
   * `answers` scripts the bridge's commands ({ cmd: { value } or { error } }).
   */
  async open(path, { storage = {}, answers = {}, recordFetches = false } = {}) {
    const browser = await this.#launchedBrowser();
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: "zh-CN" });
    this.#contexts.add(context);
    await context.exposeFunction("__tolvaneStandInFetch", forwardFetch);
    await context.addInitScript({ content: `window.__TOLVANE_STAND_IN_CONFIG__ = ${JSON.stringify({ answers })};` });
    await context.addInitScript({ path: standInPath });
    if (recordFetches) await context.addInitScript({ content: RECORD_FETCHES });

    const page = await context.newPage();
    const consoleLines = [];
    // The time is the page's own, when it logged: on a busy machine a message may reach this
    // process long after.
    page.on("console", (message) => consoleLines.push({ time: message.timestamp(), type: message.type(), text: message.text() }));
    const pageErrors = [];
    page.on("pageerror", (error) => pageErrors.push(error));
    // The shell tells the page when the web view has taken a save as a download; the page waits
    // for that before its next save.
    page.on("download", (download) => {
      page.evaluate((address) => window.__TOLVANE_STAND_IN__?.emit("download-started", address), download.url()).catch(() => {});
    });

    if (Object.keys(storage).length > 0) {
      await page.goto(this.origin + SEED_PATH);
      await page.evaluate((entries) => {
        for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
      }, storage);
    }
    await page.goto(this.origin + path);
    return {
      page,
      consoleLines,
      pageErrors,
      // With `recordFetches`, the page's fetch calls in order: { url, time } on the page's clock.
      fetches: () => page.evaluate(() => window.__TOLVANE_FETCHES__ ?? []),
      // The stand-in's log of bridge calls, oldest first.
      bridgeCalls: () => page.evaluate(() => window.__TOLVANE_STAND_IN__.calls),
      pathname: () => new URL(page.url()).pathname,
      close: () => this.#closeContext(context),
    };
  }

  async #closeContext(context) {
    if (!this.#contexts.delete(context)) return;
    await context.close().catch(() => {});
  }

  async close() {
    for (const context of [...this.#contexts]) await this.#closeContext(context);
    if (this.#browser) await (await this.#browser.catch(() => null))?.close();
    if (this.pageServer) {
      this.pageServer.closeAllConnections();
      await new Promise((resolvePromise) => this.pageServer.close(() => resolvePromise()));
    }
    await this.cloud?.close();
    await this.memory?.close();
    for (const folder of this.#folders) await rm(folder, { recursive: true, force: true });
  }
}

// Saves a screenshot when TOLVANE_BROWSER_ARTIFACTS names a folder, for a person to look at.
export async function saveScreenshot(page, name) {
  const folder = process.env.TOLVANE_BROWSER_ARTIFACTS;
  if (!folder) return;
  await mkdir(folder, { recursive: true });
  await page.screenshot({ path: join(folder, `${name}.png`) });
}

// Polls `check` until it gives something truthy; the limit only catches a hang.
export async function eventually(what, check, timeLimitMs = 30_000, everyMs = 50) {
  const deadline = Date.now() + timeLimitMs;
  for (;;) {
    const result = await check();
    if (result) return result;
    if (Date.now() > deadline) throw new Error(`${what} did not happen within ${timeLimitMs} ms`);
    await new Promise((resolvePromise) => setTimeout(resolvePromise, everyMs));
  }
}
