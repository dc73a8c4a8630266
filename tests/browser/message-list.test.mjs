// The message list in Chromium: how a conversation of every kind of entry looks, and what long
// conversations cost: 2,000 entries mount in at most 4 times the time of plain paragraphs of the
// same texts, and 10,000 streamed deltas into the last of 2,000 entries cost at most 1.5 times the
// same stream into a conversation of one.
import assert from "node:assert/strict";
import { join, resolve } from "node:path";
import { describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { useFixturePage } from "./support/fixture-page.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const FIXTURE = join(repo, "tests", "browser", "fixtures", "message-list");

// The best of a few runs of each, taken in turns: the machine may be shared, and a slow run says
// nothing about the code, but both sides of a comparison should see the same machine.
async function fastestInTurns(page, expressions, rounds) {
  const best = expressions.map(() => Infinity);
  for (let round = 0; round < rounds; round++) {
    for (const [index, expression] of expressions.entries()) best[index] = Math.min(best[index], await page.evaluate(expression));
  }
  return best;
}

describe("the message list in Chromium", { timeout: 300_000 }, () => {
  const fixture = useFixturePage(FIXTURE);

  test("a conversation of every kind of entry", async () => {
    const { page } = await fixture.launch();
    await page.setViewportSize({ width: 900, height: 1000 });
    await page.goto(`${fixture.origin}/?showcase`);
    await eventually("the conversation", () => page.getByText("发送失败，请重试").isVisible());
    for (const text of ["写手", "思考中", "参考爆款笔记", "笔记ID: 6543", "帮我写一篇同款", "brief.pdf", "看当前笔记", "custom tool", "正在 生成图片…", "让 AI 分析对标共性", "3 位对标博主 · 12 篇对标笔记", "Error (SEND_FAILED)"]) {
      assert.ok(await page.getByText(text, { exact: true }).first().isVisible(), text);
    }
    await page.getByText("正在 生成图片…").click();
    await eventually("the image progress", () => page.getByText("AI 图像绘制中...").isVisible());
    await page.getByText("帮我写一篇同款").hover();
    await eventually("the sent mark", () => page.getByRole("img", { name: "已发送" }).isVisible());
    await page.getByText("好的，先看一下这篇笔记。").hover();
    await eventually("the reply's footer", () => page.getByRole("button", { name: "开为草稿" }).isVisible());
    assert.equal(await page.getByRole("img", { name: "已发送" }).count(), 0);
    await saveScreenshot(page, "message-list");
  });

  test("long conversations cost little more than short ones", async (t) => {
    const { page } = await fixture.launch();
    await page.goto(fixture.origin);
    await eventually("the bench", () => page.evaluate("typeof window.__bench === 'object'"));
    // Warm up the code paths before timing.
    await page.evaluate("window.__bench.mount(200, false) + window.__bench.stream(50, 200)");

    const [entries, paragraphs] = await fastestInTurns(page, ["window.__bench.mount(2000, false)", "window.__bench.mount(2000, true)"], 5);
    t.diagnostic(`mount: 2,000 entries ${entries.toFixed(0)} ms, paragraphs ${paragraphs.toFixed(0)} ms`);
    assert.ok(entries <= 4 * paragraphs, `2,000 entries ${entries.toFixed(0)} ms, paragraphs ${paragraphs.toFixed(0)} ms`);

    const [long, short] = await fastestInTurns(page, ["window.__bench.stream(2000, 10000)", "window.__bench.stream(1, 10000)"], 2);
    t.diagnostic(`stream: into 2,000 entries ${long.toFixed(0)} ms, into one ${short.toFixed(0)} ms`);
    assert.ok(long <= 1.5 * short, `streaming into 2,000 entries ${long.toFixed(0)} ms, into one ${short.toFixed(0)} ms`);
  });
});
