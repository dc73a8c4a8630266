// The sign-in, registration and reset pages and the route guards, in the built page as the shell
// shows it: Chromium with the bridge stand-in, the fake cloud behind the shell's HTTP service and
// the fake memory service on its own port.
import assert from "node:assert/strict";
import { after, afterEach, before, beforeEach, describe, test } from "node:test";

import { EMAIL_CODE, eventually, PageHarness, saveScreenshot } from "./support/page-harness.mjs";

const payloadOf = (jwt) => JSON.parse(Buffer.from(jwt.split(".")[1], "base64url").toString("utf8"));
// The fake's captcha pictures are SVG data URLs that spell their text.
const pictureText = (src) => /<text[^>]*>([^<]*)<\/text>/.exec(Buffer.from(src.split(",")[1], "base64").toString("utf8"))?.[1];

describe("the built page in Chromium", { timeout: 600_000 }, () => {
  let harness;
  let app;

  before(async () => {
    harness = await PageHarness.start();
  });
  after(() => harness?.close());
  beforeEach(async () => {
    await harness.reset();
    harness.memory.seed({ global: { profile: { subject: "国货护肤品店铺" }, preferences: {} } });
  });
  afterEach(() => app?.close());

  const cloudCalls = (path) => harness.cloud.requests.filter((request) => request.path === path);
  const signedInStorage = () => {
    const { state } = harness.cloud;
    const token = state.issueToken(state.users[0]);
    return { "Admin-Token": token };
  };
  const waitForPath = (path, timeLimitMs = 5000) =>
    eventually(`the page at ${path} (now ${app.pathname()})`, () => app.pathname() === path, timeLimitMs);
  // Home is the signed-in frame; with no agent server in these tests it stays on its start-up screen.
  const waitForHome = async (timeLimitMs = 5000) => {
    await waitForPath("/", timeLimitMs);
    await app.page.getByRole("heading", { name: "Marnefo" }).waitFor({ timeout: timeLimitMs });
  };

  describe("sign-in", () => {
    test("with the captcha signs in, hands the token to the shell and goes home", async () => {
      app = await harness.open("/login");
      const { page } = app;
      const captcha = page.getByRole("button", { name: "刷新" }).locator("img");
      await eventually("a captcha picture", async () => (await captcha.getAttribute("src"))?.startsWith("data:image/"));
      await saveScreenshot(page, "login");

      await page.getByPlaceholder("请输入您的账号...").fill("tester");
      await page.getByPlaceholder("••••••••").fill("secret123");
      const captchaText = harness.latestCaptchaText();
      assert.equal(pictureText(await captcha.getAttribute("src")), captchaText);
      await page.getByPlaceholder("输入验证码").fill(captchaText);
      await page.getByRole("button", { name: "立即登录" }).click();
      await waitForHome();

      assert.equal(cloudCalls("/captchaImage").length, 1, "one captcha for one sign-in");
      const [login] = cloudCalls("/login");
      assert.deepEqual(Object.keys(login.body), ["userName", "password", "code", "uuid"]);
      assert.equal(login.body.code, captchaText);
      assert.equal(login.headers.authorization, undefined, "sign-in sends no token");

      const token = await page.evaluate(() => localStorage.getItem("Admin-Token"));
      assert.equal(payloadOf(token).userId, 1);
      const [info] = cloudCalls("/getInfo");
      assert.equal(info.headers.authorization, `Bearer ${token}`);
      const calls = await app.bridgeCalls();
      assert.ok(
        calls.some((call) => call.cmd === "write_token_file" && call.args.token === token),
        `no write_token_file with the new token among ${calls.map((call) => call.cmd).join(", ")}`,
      );
      // Cloud calls take the shell's HTTP service, as inside the desktop shell.
      assert.ok(calls.some((call) => call.cmd === "plugin:http|fetch" && call.args.clientConfig.url.endsWith("/prod-api/login")));
    });

    test("refused shows the service's message and a new captcha, which the next try uses", async () => {
      app = await harness.open("/login");
      const { page } = app;
      const captcha = page.getByRole("button", { name: "刷新" }).locator("img");
      await eventually("a captcha picture", () => captcha.getAttribute("src"));

      await page.getByPlaceholder("请输入您的账号...").fill("tester");
      await page.getByPlaceholder("••••••••").fill("secret123");
      await page.getByPlaceholder("输入验证码").fill("wrong");
      await page.getByRole("button", { name: "立即登录" }).click();

      await page.getByRole("alert").filter({ hasText: "验证码错误" }).waitFor();
      await eventually("a second captcha", () => cloudCalls("/captchaImage").length === 2);
      const secondText = harness.latestCaptchaText();
      await eventually("the new picture shown", async () => pictureText(await captcha.getAttribute("src")) === secondText);
      assert.equal(await page.getByPlaceholder("输入验证码").inputValue(), "");
      assert.equal(app.pathname(), "/login");
      assert.equal(await page.evaluate(() => localStorage.getItem("Admin-Token")), null);

      await page.getByPlaceholder("输入验证码").fill(secondText);
      await page.getByRole("button", { name: "立即登录" }).click();
      await waitForHome();
      const [refused, accepted] = cloudCalls("/login");
      assert.notEqual(accepted.body.uuid, refused.body.uuid);
    });

    // What keeps the page cheap to look at: moves the compositor can run, real rests between them.
    test("the brand picture moves by transform and opacity alone, all on one beat, and rests while its name is shown", async () => {
      app = await harness.open("/login");
      const { page } = app;
      const seen = await page.evaluate(async () => {
        const picture = document.querySelector('[role="img"][aria-label$="UNBOX YOUR STYLE"]');
        let frameCallbacks = 0;
        const requestFrame = window.requestAnimationFrame.bind(window);
        window.requestAnimationFrame = (callback) => (++frameCallbacks, requestFrame(callback));
        const properties = new Set();
        const offBeat = new Set();
        const blends = new Set();
        const samples = [];
        // The first run starts 500 ms in and lasts 8.9 s.
        for (const started = performance.now(); performance.now() - started < 10_000; ) {
          const running = picture.getAnimations({ subtree: true }).filter((animation) => animation.playState === "running");
          for (const animation of running) {
            for (const frame of animation.effect.getKeyframes()) for (const key of Object.keys(frame)) properties.add(key);
            // Without compositing every change is a rendering pass: all moves step together, 30 times a second.
            const beats = animation.startTime / (1000 / 30);
            if (Math.abs(beats - Math.round(beats)) > 0.01 || !animation.effect.getTiming().easing.startsWith("steps(")) offBeat.add(animation.effect.getTiming().easing);
          }
          for (const element of picture.querySelectorAll("*")) blends.add(getComputedStyle(element).mixBlendMode);
          samples.push({ at: performance.now() - started, running: running.length });
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
        return { frameCallbacks, properties: [...properties], offBeat: [...offBeat], blends: [...blends], samples };
      });

      const timing = new Set(["offset", "computedOffset", "easing", "composite"]);
      assert.deepEqual(seen.properties.filter((key) => !timing.has(key)).sort(), ["opacity", "transform"]);
      assert.deepEqual(seen.blends, ["normal"]);
      assert.deepEqual(seen.offBeat, [], "moves off the shared beat");
      assert.equal(seen.frameCallbacks, 0, "no frame callbacks");
      assert.ok(seen.samples.some((sample) => sample.running >= 30), "the confetti burst is thirty moving discs and more");
      let longestRest = 0;
      let restFrom = null;
      for (const { at, running } of seen.samples) {
        if (running > 0) restFrom = null;
        else longestRest = Math.max(longestRest, at - (restFrom ??= at));
      }
      assert.ok(longestRest >= 3500, `nothing runs for the 4 s the name is shown (longest rest ${Math.round(longestRest)} ms)`);
    });
  });

  test("registration checks the invite code, then opens sign-in with the new name", async () => {
    app = await harness.open("/register");
    const { page } = app;
    await saveScreenshot(page, "register");
    const invite = page.getByPlaceholder("请输入 8 位邀请码");

    await page.getByPlaceholder("请输入您的邮箱").fill("new@example.com");
    await page.getByRole("button", { name: "发送验证码" }).click();
    await page.getByRole("button", { name: /^(60|59)秒$/ }).waitFor();
    assert.deepEqual(cloudCalls("/sendEmailCode").map((call) => call.body), [{ email: "new@example.com", type: "register" }]);

    await invite.pressSequentially("zzzz9999");
    await page.getByText("邀请码不存在").waitFor();
    await page.getByPlaceholder("输入邮箱验证码").fill(EMAIL_CODE);
    await page.getByPlaceholder("2-20 个字符").fill("新店主");
    await page.getByPlaceholder("5-20 位").fill("secret1");
    await page.getByPlaceholder("再次输入").fill("secret1");
    await page.getByRole("button", { name: "立即注册" }).click();
    await page.getByRole("alert").filter({ hasText: "邀请码无效，请检查后重试" }).waitFor();
    assert.equal(cloudCalls("/emailRegister").length, 0);

    await invite.fill("");
    await invite.pressSequentially("abcd2345");
    assert.equal(await invite.inputValue(), "ABCD2345");
    await page.getByText("邀请码有效").waitFor();
    assert.deepEqual(
      harness.cloud.requests.filter((call) => call.path.startsWith("/validateInviteCode/")).map((call) => call.path),
      ["/validateInviteCode/ZZZZ9999", "/validateInviteCode/ABCD2345"],
    );
    await saveScreenshot(page, "register-filled");

    await page.getByRole("button", { name: "立即注册" }).click();
    await page.getByText("注册成功！正在跳转登录页...").waitFor();
    await waitForPath("/login", 4000);
    assert.equal(await page.getByPlaceholder("请输入您的账号...").inputValue(), "新店主");
    assert.equal(await page.getByRole("tab", { name: "账号密码" }).getAttribute("aria-selected"), "true");
    assert.deepEqual(cloudCalls("/emailRegister")[0].body, {
      email: "new@example.com",
      code: EMAIL_CODE,
      userName: "新店主",
      password: "secret1",
      confirmPassword: "secret1",
      inviteCode: "ABCD2345",
    });
  });

  test("password reset asks for the code, checks the two passwords and goes back to sign-in", async () => {
    app = await harness.open("/reset-password");
    const { page } = app;
    await saveScreenshot(page, "reset-password");

    await page.getByPlaceholder("请输入您的邮箱...").fill("tester@example.com");
    await page.getByRole("button", { name: "发送验证码" }).click();
    await page.getByRole("button", { name: /^(60|59)秒$/ }).waitFor();
    await page.getByPlaceholder("输入邮箱验证码").fill(EMAIL_CODE);
    await page.getByPlaceholder("请输入新密码").fill("x");
    await page.getByPlaceholder("再次输入新密码").fill("y");
    await page.getByRole("button", { name: "重置密码" }).click();
    await page.getByRole("alert").filter({ hasText: "两次输入的密码不一致" }).waitFor();
    assert.equal(cloudCalls("/resetPassword").length, 0);

    // One character is enough for the page; the service decides.
    await page.getByPlaceholder("再次输入新密码").fill("x");
    await page.getByRole("button", { name: "重置密码" }).click();
    await page.getByText("密码重置成功！正在跳转登录页...").waitFor();
    await waitForPath("/login", 4000);
    assert.deepEqual(cloudCalls("/sendEmailCode")[0].body, { email: "tester@example.com", type: "reset" });
    assert.deepEqual(cloudCalls("/resetPassword")[0].body, {
      email: "tester@example.com",
      code: EMAIL_CODE,
      newPassword: "x",
      confirmPassword: "x",
    });
    assert.equal(harness.cloud.state.users[0].password, "x");
  });

  describe("guards", () => {
    test("a signed-out visitor of any page ends at sign-in", async () => {
      app = await harness.open("/dashboard/bloggers/42");
      await waitForPath("/login");
      await app.page.getByText("欢迎回来").waitFor();
      assert.equal(harness.memory.requests.length, 0, "no profile check before signing in");
    });

    test("a signed-in user without a profile subject is sent to onboarding", async () => {
      harness.memory.seed({ global: { profile: { subject: "   " }, preferences: {} } });
      app = await harness.open("/research", { storage: signedInStorage() });
      await waitForPath("/onboarding/profile");
      assert.deepEqual(
        harness.memory.requests.map((request) => `${request.method} ${request.path}`),
        ["GET /api/global"],
      );
    });

    test("with the memory service down, five tries 2 s apart, then the app opens", async () => {
      await harness.memory.down("refuse");
      app = await harness.open("/", { storage: signedInStorage(), recordFetches: true });
      await app.page.getByText("Loading profile …").waitFor();
      await waitForHome(20_000);

      const attempts = app.consoleLines.filter((line) => /^\[OnboardingGuard\] attempt \d\/5 failed:/.test(line.text));
      assert.deepEqual(
        attempts.map((line) => line.text.slice(0, "[OnboardingGuard] attempt 1/5".length)),
        [1, 2, 3, 4, 5].map((i) => `[OnboardingGuard] attempt ${i}/5`),
      );
      // Each try starts a slot of its own: the gaps between the starts, on the page's clock.
      const tries = (await app.fetches()).filter((request) => new URL(request.url).pathname === "/api/global");
      assert.equal(tries.length, 5);
      const gaps = tries.slice(1).map((request, i) => request.time - tries[i].time);
      assert.ok(
        gaps.every((gap) => gap >= 1900 && gap < 4000),
        `gaps between tries: ${gaps.join(", ")} ms`,
      );
      assert.ok(app.consoleLines.some((line) => line.text.includes("memory-mcp unreachable after 5 attempts, skipping guard")));
      assert.equal(await app.page.getByText("Loading profile …").count(), 0);
    });
  });
});
