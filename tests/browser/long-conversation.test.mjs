// A long conversation in Chromium, with the browser's own scroll anchoring off as in WebKitGTK: it
// opens at its end with only its last entries mounted, older ones mount as the reader scrolls up,
// and the entry being read stays where it is while entries above it mount (in its own run of
// entries or the one before) or grow (a longer text, a picture whose size arrives late); entries
// are as far apart where runs meet as within one. "有新消息", the way back to the end, streaming
// while the reader is up in the history, and copying an older answer as the reader does it.
import assert from "node:assert/strict";
import { join, resolve } from "node:path";
import { describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { useFixturePage } from "./support/fixture-page.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const FIXTURE = join(repo, "tests", "browser", "fixtures", "long-conversation");
const ENTRIES = 2000;
const LATE_PICTURE = "http://127.0.0.1:9/late-cover.svg";
const PICTURE = `<svg xmlns="http://www.w3.org/2000/svg" width="300" height="360"><rect width="300" height="360" fill="#f43f5e"/></svg>`;

describe("a long conversation in Chromium", { timeout: 240_000 }, () => {
  const fixture = useFixturePage(FIXTURE);

  async function open({ show = "show", count = ENTRIES } = {}) {
    const { context, page } = await fixture.launch();
    await page.setViewportSize({ width: 1000, height: 760 });
    const pageErrors = [];
    page.on("pageerror", (error) => pageErrors.push(error));
    // The late picture is answered only when the case lets it go.
    let release;
    const released = new Promise((resolvePromise) => (release = resolvePromise));
    await context.route(LATE_PICTURE, async (route) => {
      await released;
      await route.fulfill({ status: 200, contentType: "image/svg+xml", body: PICTURE });
    });
    await page.goto(fixture.origin);
    await page.waitForFunction(() => window.__conversation !== undefined);
    await page.evaluate(([how, entries]) => window.__conversation[how](entries), [show, count]);
    await page.getByRole("heading", { name: `第 ${count - 1} 条回答` }).waitFor();
    return { page, pageErrors, releasePicture: release };
  }

  const list = (page) => page.getByRole("log");
  const position = (page) =>
    list(page).evaluate((element) => ({
      scrollTop: element.scrollTop,
      below: element.scrollHeight - element.scrollTop - element.clientHeight,
      mounted: element.querySelectorAll("[data-entry]").length,
    }));
  // Where the answer's heading is, relative to the top of the list's visible part.
  const topOf = (page, index) =>
    page.evaluate((name) => {
      const heading = [...document.querySelectorAll("h3")].find((element) => element.textContent === name);
      if (!heading) return null;
      return heading.getBoundingClientRect().top - document.querySelector('[role="log"]').getBoundingClientRect().top;
    }, `第 ${index} 条回答`);
  // Brings the answer's heading to the given distance below the top of the view, with one scroll.
  const readAt = (page, index, offset) =>
    page.evaluate(
      ([name, offset]) => {
        const log = document.querySelector('[role="log"]');
        const heading = [...log.querySelectorAll("h3")].find((element) => element.textContent === name);
        log.scrollTop += heading.getBoundingClientRect().top - log.getBoundingClientRect().top - offset;
      },
      [`第 ${index} 条回答`, offset],
    );
  // Two frames without a change of the mounted entries or the position.
  const settled = (page) =>
    page.evaluate(async () => {
      const log = document.querySelector('[role="log"]');
      const frame = () => new Promise((done) => requestAnimationFrame(done));
      const reading = () => `${log.querySelectorAll("[data-entry]").length}/${log.scrollTop}/${log.scrollHeight}`;
      for (let last = reading(), still = 0; still < 3; ) {
        await frame();
        const now = reading();
        still = now === last ? still + 1 : 0;
        last = now;
      }
    });
  const button = (page) => page.getByRole("button", { name: /有新消息|回到底部/ });

  test("opens at its end with its last entries mounted; older ones mount as the reader scrolls up, the entry read staying put", async () => {
    const { page, pageErrors } = await open();
    await settled(page);
    const opened = await position(page);
    assert.ok(opened.below < 100, `the list opens at its end (${JSON.stringify(opened)})`);
    assert.ok(opened.mounted < 60, `only the last entries are mounted (${opened.mounted} of ${ENTRIES})`);

    // The reader scrolls to the top of what is mounted: the answer there stays where it was seen
    // while the older ones mount above it.
    const firstMounted = await page.evaluate(() => Number(document.querySelector('[role="log"] [data-entry^="a"]').dataset.entry.slice(1)));
    await readAt(page, firstMounted, 40);
    const seen = await topOf(page, firstMounted);
    await eventually("older entries to mount", async () => (await position(page)).mounted > opened.mounted, 10_000);
    await settled(page);
    assert.ok(Math.abs((await topOf(page, firstMounted)) - seen) <= 1, `the answer read stays at ${seen} px (now ${await topOf(page, firstMounted)})`);
    assert.ok((await position(page)).scrollTop > 0, "the new entries are above the view");

    // Scrolling on with the wheel reaches the beginning of the conversation.
    await list(page).hover();
    await eventually(
      "the first answer to come into view",
      async () => {
        await page.mouse.wheel(0, -4000);
        return (await page.getByRole("heading", { name: "第 1 条回答", exact: true }).count()) > 0;
      },
      120_000,
    );
    await page.getByText("第 0 个问题：这周发什么？").waitFor();
    await saveScreenshot(page, "long-conversation-top");
    assert.deepEqual(pageErrors, []);
  });

  test("the answer read stays put while older entries mount into the run of entries before its own", async () => {
    const { page, pageErrors } = await open();
    await settled(page);
    // Entries are handed out in runs of 50: the answer after the question that opens the last run
    // is read as soon as it mounts, and what mounts after that goes into the run before.
    const RUN_START = ENTRIES - 50;
    const read = RUN_START + 1;
    const atRead = await page.evaluate(
      ([name, offset]) =>
        new Promise((done) => {
          const log = document.querySelector('[role="log"]');
          const step = () => {
            const heading = [...log.querySelectorAll("h3")].find((element) => element.textContent === name);
            if (!heading) {
              log.scrollTop = 0;
              return requestAnimationFrame(step);
            }
            log.scrollTop += heading.getBoundingClientRect().top - log.getBoundingClientRect().top - offset;
            done(log.querySelectorAll("[data-entry]").length);
          };
          step();
        }),
      [`第 ${read} 条回答`, 40],
    );
    const seen = await topOf(page, read);
    await eventually("entries of the run before to mount", async () => (await position(page)).mounted > atRead && (await page.locator(`[data-entry="a${RUN_START - 1}"]`).count()) > 0, 10_000);
    await settled(page);
    assert.ok(Math.abs((await topOf(page, read)) - seen) <= 1, `the answer read stays at ${seen} px (now ${await topOf(page, read)})`);
    assert.deepEqual(pageErrors, []);
  });

  test("entries are as far apart where runs of them meet as within a run, for answers in a row and for questions and answers in turn", async () => {
    for (const show of ["showAnswers", "show"]) {
      const count = 120;
      const { page, pageErrors } = await open({ show, count });
      await eventually(
        "every entry to mount",
        async () => {
          await list(page).evaluate((element) => (element.scrollTop = 0));
          return (await position(page)).mounted === count;
        },
        20_000,
      );
      await settled(page);
      const gaps = await page.evaluate(() => {
        const entries = [...document.querySelectorAll('[role="log"] [data-entry]')];
        return entries.slice(1).map((entry, index) => entry.getBoundingClientRect().top - entries[index].getBoundingClientRect().bottom);
      });
      assert.ok(gaps[0] > 0, `${show}: the entries are apart (${gaps[0]} px)`);
      const apart = gaps.flatMap((gap, index) => (Math.abs(gap - gaps[0]) > 0.5 ? [`${index}|${index + 1}: ${gap} px`] : []));
      assert.deepEqual(apart, [], `${show}: every gap is ${gaps[0]} px`);
      assert.deepEqual(pageErrors, []);
    }
  });

  test("an answer above the view that grows, in text or by a picture whose size arrives late, leaves the answer read where it is", async () => {
    const { page, pageErrors, releasePicture } = await open();
    await settled(page);
    const read = ENTRIES - 5;
    await readAt(page, read, 120);
    await settled(page);
    const seen = await topOf(page, read);

    await page.evaluate((index) => window.__conversation.setAnswer(index, `### 第 ${index} 条回答\n\n${"补充一段更长的说明。".repeat(80)}`), read - 2);
    await page.getByText("补充一段更长的说明。", { exact: false }).first().waitFor();
    await settled(page);
    assert.ok(Math.abs((await topOf(page, read)) - seen) <= 1, `after the text grew: ${await topOf(page, read)} px, was ${seen}`);

    await page.evaluate(([index, address]) => window.__conversation.setAnswer(index, `### 第 ${index} 条回答\n\n封面：\n\n![封面](${address})`), [read - 4, LATE_PICTURE]);
    const picture = page.locator(`img[src="${LATE_PICTURE}"]`);
    await picture.waitFor({ state: "attached" });
    await settled(page);
    const beforePicture = await topOf(page, read);
    releasePicture();
    await eventually("the picture to load", () => picture.evaluate((image) => image.complete && image.getBoundingClientRect().height > 100), 10_000);
    await settled(page);
    assert.ok(Math.abs((await topOf(page, read)) - beforePicture) <= 1, `after the picture loaded: ${await topOf(page, read)} px, was ${beforePicture}`);
    assert.deepEqual(pageErrors, []);
  });

  test("up in the history a new question says 有新消息 and moves nothing; the button goes back to the end, where new entries are followed", async () => {
    const { page, pageErrors } = await open();
    await settled(page);
    const read = ENTRIES - 9;
    await readAt(page, read, 60);
    await settled(page);
    await button(page).filter({ hasText: "回到底部" }).waitFor();
    const seen = await topOf(page, read);

    await page.evaluate(() => window.__conversation.append("新的问题：下周发什么？"));
    await button(page).filter({ hasText: "有新消息" }).waitFor();
    assert.ok(Math.abs((await topOf(page, read)) - seen) <= 1, "the list did not move");

    // While the reader is up here, an answer streams in at the end: nothing moves either.
    for (const text of ["先看", "先看数据，", "先看数据，再定选题。"]) {
      await page.evaluate((streamed) => window.__conversation.stream(streamed), text);
      await page.getByText(text, { exact: true }).waitFor({ state: "attached" });
    }
    assert.ok(Math.abs((await topOf(page, read)) - seen) <= 1, "streaming at the end did not move the list");

    await button(page).click();
    await eventually("the list to reach its end", async () => (await position(page)).below < 1, 10_000);
    await eventually("the button to go", async () => (await button(page).count()) === 0);
    await page.evaluate(() => window.__conversation.append("再问一个：封面怎么拍？"));
    const asked = page.getByText("再问一个：封面怎么拍？");
    await asked.waitFor();
    await eventually("the list to follow the new question", async () => (await position(page)).below < 100, 10_000);
    await saveScreenshot(page, "long-conversation-end");
    assert.deepEqual(pageErrors, []);
  });

  test("an older answer that mounted on the way up is copied as the reader selected it", async () => {
    const { page, pageErrors } = await open();
    await page.evaluate(() => {
      document.addEventListener("copy", () => (window.__copied = document.getSelection().toString()));
    });
    const older = ENTRIES - 101;
    const heading = page.getByRole("heading", { name: `第 ${older} 条回答`, exact: true });
    await list(page).hover();
    await eventually(
      "the older answer to mount",
      async () => {
        if ((await heading.count()) > 0) return true;
        await page.mouse.wheel(0, -3000);
        return false;
      },
      60_000,
    );
    await heading.scrollIntoViewIfNeeded();
    await settled(page);
    const paragraph = page.locator(`[data-entry="a${older}"] p`).first();
    const text = await paragraph.textContent();
    await paragraph.click({ clickCount: 3 });
    await page.keyboard.press("Control+C");
    await eventually("the copy", () => page.evaluate(() => window.__copied));
    assert.equal((await page.evaluate(() => window.__copied)).trim(), text.trim());
    assert.deepEqual(pageErrors, []);
  });
});
