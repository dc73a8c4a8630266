// A test's own page (a fixture folder, see buildEntry; those of tests/browser/fixtures are built
// together once per tree, see fixtureBuilds) served on loopback. Every `launch` is a fresh context (its own storage, cookies and cache) of one headless
// Chromium that lasts the suite, ended after the case that opened it.
import { mkdtemp, rm } from "node:fs/promises";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { basename, join, resolve } from "node:path";
import { after, afterEach, before } from "node:test";
import { fileURLToPath } from "node:url";

import { buildEntry, CHROMIUM_ARGS, fixtureBuilds, isSharedFixture, startPageServer } from "./page-harness.mjs";

const repo = resolve(fileURLToPath(new URL("../../..", import.meta.url)));
const { chromium } = createRequire(join(repo, "web", "package.json"))("playwright-core");
const { startFakeXiaohongshuService } = createRequire(import.meta.url)("../../fakes/xiaohongshu-service.cjs");

class FixturePage {
  static async start(fixtureDir) {
    const fixture = new FixturePage();
    try {
      await fixture.#start(fixtureDir);
    } catch (error) {
      await fixture.close();
      throw error;
    }
    return fixture;
  }

  #folders = [];
  #contexts = new Set();
  #browser;

  async #start(fixtureDir) {
    if (isSharedFixture(fixtureDir)) {
      // Built with the other fixture folders, once per tree.
      const built = await fixtureBuilds();
      this.server = await startPageServer(built, { index: join(built, basename(fixtureDir), "index.html") });
    } else {
      const dist = await this.#tempFolder("tolvane-browser-fixture-");
      await buildEntry(fixtureDir, dist);
      this.server = await startPageServer(dist);
    }
    this.origin = `http://127.0.0.1:${this.server.address().port}`;
  }

  async #tempFolder(prefix) {
    const folder = await mkdtemp(join(tmpdir(), prefix));
    this.#folders.push(folder);
    return folder;
  }

  /**
   * A fresh profile and its first tab, not yet at the page: the caller adds its routes, scripts
   * and listeners, then goes to `origin`.
   */
  async launch() {
    this.#browser ??= chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: CHROMIUM_ARGS });
    const context = await (await this.#browser).newContext();
    this.#contexts.add(context);
    context.once("close", () => this.#contexts.delete(context));
    const page = await context.newPage();
    return { context, page };
  }

  async closeBrowsers() {
    for (const context of [...this.#contexts]) await context.close().catch(() => {});
  }

  async close() {
    await this.closeBrowsers();
    if (this.#browser) await (await this.#browser.catch(() => null))?.close();
    if (this.server) {
      this.server.closeAllConnections();
      await new Promise((done) => this.server.close(done));
    }
    for (const folder of this.#folders) await rm(folder, { recursive: true, force: true });
  }
}

/**
 * Registers the enclosing suite's hooks: the page is built and served before its cases, the
 * browsers a case launched end after it, and everything goes after the suite. The handle reads the
 * running fixture, so use it inside hooks and cases only.
 */
export function useFixturePage(fixtureDir) {
  let running;
  const started = () => {
    if (!running) throw new Error("the fixture page runs only during the suite's hooks and cases");
    return running;
  };
  before(async () => {
    running = await FixturePage.start(fixtureDir);
  });
  afterEach(() => running?.closeBrowsers());
  after(async () => {
    await running?.close();
    running = undefined;
  });
  return {
    get origin() {
      return started().origin;
    },
    launch: () => started().launch(),
  };
}

/**
 * Sends the page's calls of the local data service (the development path "/local-api/…", as a
 * fixture page outside the shell makes them) to the stand-in at `serviceUrl`.
 */
export function routeLocalApi(context, serviceUrl) {
  return context.route("**/local-api/**", async (route) => {
    const url = new URL(route.request().url());
    const response = await route.fetch({ url: `${serviceUrl}${url.pathname.replace(/^\/local-api/, "")}${url.search}` });
    await route.fulfill({ response });
  });
}

/**
 * Registers the enclosing suite's hooks that start the data service stand-in on a free loopback
 * port before its cases and close it after them; the handle's `service` is there inside hooks and
 * cases.
 */
export function useDataServiceStandIn() {
  const handle = { service: undefined };
  before(async () => {
    handle.service = await startFakeXiaohongshuService({ port: 0, hosts: ["127.0.0.1"] });
  });
  after(async () => {
    await handle.service?.close();
  });
  return handle;
}

/**
 * A fresh browser of `fixture` (see useFixturePage) at `viewport`, its data service calls sent to
 * `serviceUrl` and the page's errors collected in `errors`; not yet at the page.
 */
export async function launchOverDataService(fixture, serviceUrl, viewport) {
  const { context, page } = await fixture.launch();
  await page.setViewportSize(viewport);
  await routeLocalApi(context, serviceUrl);
  const errors = [];
  page.on("pageerror", (error) => errors.push(error));
  return { context, page, errors };
}
