// useXiaohongshuMcp in Chromium, mounted alone in a page of its own with the bridge stand-in: its
// status polling at mount, the grace windows around a start and a stop, the log limit, and the
// account connection against a data service on its fixed port.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { after, before, beforeEach, describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import { isDeepStrictEqual } from "node:util";

import { useFixturePage } from "./support/fixture-page.mjs";
import { eventually } from "./support/page-harness.mjs";

const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const { startFakeXiaohongshuService } = createRequire(import.meta.url)("../fakes/xiaohongshu-service.cjs");
const FIXTURE = join(repo, "tests", "browser", "fixtures", "xiaohongshu-mcp");
const STAND_IN = join(repo, "tests", "fakes", "bridge-stand-in.js");

const RUNNING = { running: true, port: 18060, url: "http://localhost:18060/mcp" };
const STOPPED = { ...RUNNING, running: false };
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
// Where a case's page clock starts.
const CLOCK_START = Date.parse("2026-06-01T08:00:00Z");

describe("useXiaohongshuMcp in Chromium", { timeout: 600_000 }, () => {
  const fixture = useFixturePage(FIXTURE);
  let app;

  // A fresh profile with the stand-in bridge answering `answers`, at the hook's page. With
  // `pausedClock` the page's timers run only as the case moves its clock on (page.clock.runFor).
  async function open(answers, { pausedClock = false } = {}) {
    const { context, page } = await fixture.launch();
    if (pausedClock) {
      // The installed clock runs until paused; the pause lies ahead of it, before the page loads.
      await page.clock.install({ time: CLOCK_START });
      await page.clock.pauseAt(CLOCK_START + 60_000);
    }
    await context.addInitScript({ content: `window.__TOLVANE_STAND_IN_CONFIG__ = ${JSON.stringify({ answers })};` });
    await context.addInitScript({ path: STAND_IN });
    const consoleLines = [];
    page.on("console", (message) => consoleLines.push(message.text()));
    await page.goto(`${fixture.origin}/`);
    await page.waitForFunction(() => window.__mcp !== undefined);
    app = {
      page,
      consoleLines,
      state: async () => JSON.parse(await page.locator("#state").textContent()),
      calls: (cmd) => page.evaluate((name) => window.__TOLVANE_STAND_IN__.calls.filter((call) => call.cmd === name), cmd),
      emit: (event, payload) => page.evaluate(([name, value]) => window.__TOLVANE_STAND_IN__.emit(name, value), [event, payload]),
      answer: (cmd, answer) => page.evaluate(([name, value]) => window.__TOLVANE_STAND_IN__.answer(name, value), [cmd, answer]),
    };
    return app;
  }

  const until = (what, check, timeLimitMs = 3000) =>
    eventually(what, async () => check(await app.state()), timeLimitMs);

  describe("status at mount", () => {
    const cases = [
      { name: "a service that never runs is asked four times, 2 s apart", answer: { value: STOPPED }, calls: 4, running: false },
      { name: "a running service is asked once", answer: { value: RUNNING }, calls: 1, running: true },
      { name: "asking stops at the first running answer", answer: { sequence: [{ value: STOPPED }, { value: STOPPED }, { value: RUNNING }] }, calls: 3, running: true },
    ];
    for (const { name, answer, calls, running } of cases) {
      test(name, async () => {
        await open({ get_mcp_status: answer }, { pausedClock: true });
        // 8 s of the page's time in steps of 0.1 s: an answer's continuation runs once a step
        // is over, so the next poll is set within a step of when it is due.
        for (let elapsed = 0; elapsed < 8_000; elapsed += 100) await app.page.clock.runFor(100);
        const asked = await app.calls("get_mcp_status");
        assert.equal(asked.length, calls);
        const gaps = asked.slice(1).map((call, i) => call.time - asked[i].time);
        for (const gap of gaps) assert.ok(gap >= 1_950 && gap < 2_600, `gaps between the calls: ${gaps.join(", ")} ms`);
        assert.equal((await app.state()).status.running, running);
      });
    }
  });

  test("a stop during a pending start discards the start, and mcp-started stays ignored for 5 s", async () => {
    await open({ get_mcp_status: { value: STOPPED }, start_xiaohongshu_mcp: { value: RUNNING, delayMs: 1_000 }, stop_xiaohongshu_mcp: { value: null } });
    const started = app.page.evaluate(() => window.__mcp.startMcp());
    await sleep(200);
    await app.page.evaluate(() => window.__mcp.stopMcp());
    assert.equal(await started, false);
    assert.ok(app.consoleLines.includes("[startMcp] stop happened during start, discarding result"));
    assert.deepEqual(await app.state(), { status: STOPPED, logs: [], error: null, isLoggingIn: false, isStopping: false, startEpoch: 0 });

    await app.emit("mcp-started", RUNNING);
    await eventually("the ignored report in the console", () =>
      app.consoleLines.includes("[useXiaohongshuMcp] Ignored stale mcp-started event (grace period after stop)"),
    );
    assert.equal((await app.state()).status.running, false);

    await sleep(5_000);
    // The service runs now: the status asked at mount, still retried, says so too.
    await app.answer("get_mcp_status", { value: RUNNING });
    await app.emit("mcp-started", RUNNING);
    await until("a start report after the window", (state) => state.status.running && state.startEpoch === 1);
  });

  test("an mcp-terminated within 5 s after a start is ignored, a later one is heard", async () => {
    // The status asked at mount says running too: that answer may come after the start's, and the
    // stand-in does not know that the service was started meanwhile.
    await open({ get_mcp_status: { value: RUNNING }, start_xiaohongshu_mcp: { value: RUNNING } });
    assert.equal(await app.page.evaluate(() => window.__mcp.startMcp()), true);
    // The start's state is drawn in a render of its own, which a busy machine may give after the answer.
    const started = { status: RUNNING, logs: [], error: null, isLoggingIn: false, isStopping: false, startEpoch: 1 };
    await until("the started state", (state) => isDeepStrictEqual(state, started));

    await app.emit("mcp-terminated", null);
    await eventually("the ignored report in the console", () =>
      app.consoleLines.includes("[useXiaohongshuMcp] Ignored stale mcp-terminated event (grace period after start)"),
    );
    assert.equal((await app.state()).status.running, true);

    await sleep(5_000);
    await app.emit("mcp-terminated", null);
    await until("the service shown as stopped", (state) => !state.status.running);
  });

  test("a failed start shows the manager's error and leaves the status as it was", async () => {
    const failure = "Port 18060 is still in use after cleanup";
    await open({ get_mcp_status: { value: RUNNING }, start_xiaohongshu_mcp: { error: failure } });
    await until("the status at mount", (state) => state.status.running);
    assert.equal(await app.page.evaluate(() => window.__mcp.startMcp()), false);
    assert.deepEqual(await app.state(), { status: RUNNING, logs: [], error: failure, isLoggingIn: false, isStopping: false, startEpoch: 0 });
  });

  test("101 log lines keep the last 100", async () => {
    await open({ get_mcp_status: { value: RUNNING } });
    await app.page.evaluate(() => {
      for (let i = 1; i <= 101; i += 1) window.__TOLVANE_STAND_IN__.emit("mcp-log", `line ${i}`);
    });
    const { logs } = await until("the log lines", (state) => state.logs.at(-1) === "line 101" && state);
    assert.equal(logs.length, 100);
    assert.equal(logs[0], "line 2");
  });

  describe("connecting the account through the data service", () => {
    let service;
    before(async () => {
      service = await startFakeXiaohongshuService({ port: 18060 });
    });
    after(() => service?.close());
    beforeEach(() => service.control.reset());

    const accountRequests = async () =>
      (await service.control.requests())
        .filter(({ method, path }) => method !== "OPTIONS" && /^\/v1\/(daemon|login)\//.test(path))
        .map(({ path }) => path);

    const refusals = [
      { name: "quorvel-browser not running", switches: { daemonRunning: false }, error: "quorvel-browser 服务未运行，请先启动", logged: true },
      { name: "the extension missing", switches: { extensionConnected: false }, error: "Chrome 插件未连接，请安装并启用 quorvel-browser 插件", logged: true },
      {
        name: "the login page refused",
        fault: { route: "GET /v1/login/open", envelope: { code: 1, message: "浏览器未响应" } },
        error: "Error: 无法打开浏览器连接页",
        logged: false,
      },
    ];
    for (const { name, switches = {}, fault, error, logged } of refusals) {
      test(`${name}: the error says so`, async () => {
        service.control.switches(switches);
        if (fault) service.control.addFault(fault);
        await open({ get_mcp_status: { value: RUNNING } });
        await app.page.evaluate(() => window.__mcp.openLogin());
        const state = await app.state();
        assert.deepEqual(
          { error: state.error, isLoggingIn: state.isLoggingIn, logs: state.logs },
          { error, isLoggingIn: false, logs: logged ? [`[MCP] ${error}`] : [] },
        );
      });
    }

    test("a ready extension opens the login page, and the next poll after sign-in reports it", async () => {
      service.control.switches({ loggedIn: false });
      await open({ get_mcp_status: { value: RUNNING } });
      await app.page.evaluate(() => window.__mcp.openLogin());
      assert.deepEqual(await app.state().then(({ isLoggingIn, logs }) => ({ isLoggingIn, logs })), {
        isLoggingIn: true,
        logs: ["已在浏览器中打开小红书登录页，请完成登录"],
      });
      await eventually("a first status poll", async () => (await accountRequests()).includes("/v1/login/status"), 4_000);
      service.control.switches({ loggedIn: true });
      const state = await until("the account connected", (current) => !current.isLoggingIn && current, 4_000);
      assert.deepEqual(state.logs, ["已在浏览器中打开小红书登录页，请完成登录", "[MCP] 账号连接成功！"]);
      assert.equal(state.error, null);
      assert.deepEqual((await accountRequests()).filter((path) => path !== "/v1/login/status"), ["/v1/daemon/status", "/v1/login/open"]);
    });
  });
});
