// The message list in Chromium: how a conversation of every kind of entry looks. What long
// conversations cost is measured by bench/messages.
import assert from "node:assert/strict";
import { join, resolve } from "node:path";
import { describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { useFixturePage } from "./support/fixture-page.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const FIXTURE = join(repo, "tests", "browser", "fixtures", "message-entries");

describe("the message list in Chromium", { timeout: 600_000 }, () => {
  const fixture = useFixturePage(FIXTURE);

  test("a conversation of every kind of entry", async () => {
    const { page } = await fixture.launch();
    await page.setViewportSize({ width: 900, height: 1000 });
    await page.goto(fixture.origin);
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
    await saveScreenshot(page, "message-entries");
  });
});
