// The message list in Chromium, fed by a real conversation: the page's agent client talks to the
// agent server stand-in, `useAgent` keeps the entries and the message components draw them. A
// stored history opens at its end; the list follows a new question down; one long streamed turn
// (a thinking section, a Markdown answer with a table, code and a flowchart, a tool leg, a closing
// text) ends as a user reads it: the thinking row, the tool row with its label and status, the
// table, the flowchart drawn by the diagram library built with the page. Nothing but loopback is
// asked for.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { after, before, beforeEach, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { useFixturePage } from "./support/fixture-page.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const require = createRequire(import.meta.url);
const { startFakeAgentServer } = require("../fakes/agent-server/fake-server.cjs");

const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const FIXTURE = join(repo, "tests", "browser", "fixtures", "message-list");

const ANSWER = `<thinking>用户想知道这篇笔记为什么数据好。先读笔记正文和互动数据，再和同类笔记比，最后给出下一篇能直接用的做法。</thinking>
## 这篇通勤穿搭笔记的复盘

整体来看，这篇笔记的**收藏率**明显高于同类内容，说明读者觉得它实用，愿意留着以后照着穿。

### 做得好的地方

- 标题直接点出场景：「通勤」「一周不重样」
- 封面是三宫格对比图，信息密度高
- 正文用清单式结构，方便收藏后回看
- 每套搭配都标了单品价格区间

### 关键数据对比

| 指标 | 本篇 | 同类均值 |
| --- | --- | --- |
| 点赞 | 2,341 | 860 |
| 收藏 | 1,905 | 420 |
| 评论 | 187 | 95 |

### 下一篇的标题备选

\`\`\`python
titles = ["通勤穿搭｜一周不重样", "小个子通勤｜显高五件套"]
for title in titles:
    print(title)
\`\`\`

### 选题思路

\`\`\`mermaid
flowchart TD
  A[选题：通勤场景] --> B{封面形式}
  B -->|三宫格| C[高收藏]
  B -->|单图| D[高点赞]
  C --> E[下一篇：小个子通勤]
\`\`\`

最后，建议在评论区置顶一条「尺码问题统一回复」，把高频问题收拢起来，也能带动评论数。`;

const NOTE = {
  noteId: "6650a1b2c3d4e5f600112233",
  title: "通勤穿搭｜一周不重样",
  likes: 2341,
  collects: 1905,
  comments: 187,
  tags: ["通勤穿搭", "职场穿搭"],
};
const CLOSING = "看完笔记了，上面的建议可以直接用在下一篇。";

const TURN = {
  text: ANSWER,
  // A few characters per delta, a steady pace: the answer streams for a couple of seconds.
  pieces: 160,
  paceMs: 12,
  tool: {
    name: "mcp__xiaohongshu-mcp__get_note",
    input: { noteId: NOTE.noteId },
    output: NOTE,
    followText: CLOSING,
  },
};

// Earlier questions and answers, enough to fill the list before the turn.
const HISTORY = Array.from({ length: 6 }, (_, i) => [
  { subtype: "user", id: `msg_q${i}`, timestamp: 1_765_000_000_000 + i * 60_000, content: `第 ${i + 1} 个问题：这周发什么？` },
  {
    subtype: "assistant",
    id: `msg_a${i}`,
    timestamp: 1_765_000_000_000 + i * 60_000 + 5000,
    content: `### 第 ${i + 1} 条建议\n\n${"先看对标博主最近一周的笔记，挑出收藏最高的三篇拆结构。".repeat(4)}\n\n- 封面\n- 标题\n- 正文结构`,
  },
]).flat();

const isLoopback = (url) => ["127.0.0.1", "localhost", "[::1]"].includes(new URL(url).hostname);

describe("the message list in Chromium", { timeout: 600_000 }, () => {
  const fixture = useFixturePage(FIXTURE);
  let agent;

  before(async () => {
    agent = await startFakeAgentServer({ host: "127.0.0.1", port: 0 });
  });
  after(() => agent?.close());
  beforeEach(() => agent.control.reset());

  async function open() {
    const [image] = agent.control.seed({ images: [{ name: "1_通勤复盘", history: HISTORY }] });
    const { context, page } = await fixture.launch();
    await page.setViewportSize({ width: 1100, height: 760 });
    // Everything the page asks for, and anything that would leave the machine refused.
    const outside = [];
    const assets = [];
    await context.route("**/*", (route) => {
      const url = route.request().url();
      if (isLoopback(url)) {
        assets.push(url);
        return route.continue();
      }
      outside.push(url);
      return route.abort();
    });
    const pageErrors = [];
    page.on("pageerror", (error) => pageErrors.push(error));
    await page.goto(`${fixture.origin}/?ws=${encodeURIComponent(agent.url)}&image=${encodeURIComponent(image.imageId)}`);
    await eventually("the agent client to connect", () => page.evaluate(() => window.__agent?.connected), 10_000);
    return { page, outside, assets, pageErrors, imageId: image.imageId };
  }

  // How far the list's end is below its visible part.
  const listPosition = (page) =>
    page.getByRole("log").evaluate((list) => ({
      scrollHeight: list.scrollHeight,
      clientHeight: list.clientHeight,
      scrollTop: list.scrollTop,
      below: list.scrollHeight - list.scrollTop - list.clientHeight,
    }));

  // Whether the element lies whole within the list's visible part.
  const inView = (page, locator) =>
    locator.evaluate((element) => {
      const list = element.closest('[role="log"]').getBoundingClientRect();
      const box = element.getBoundingClientRect();
      return box.top >= list.top && box.bottom <= list.bottom;
    });

  test("a long streamed turn after a stored history ends drawn as the user reads it", async () => {
    const { page, outside, assets, pageErrors } = await open();
    // The stored conversation shows at its end.
    await page.getByText("第 6 条建议").waitFor();
    const opened = await listPosition(page);
    assert.ok(opened.scrollHeight > opened.clientHeight, `the history fills the list (${JSON.stringify(opened)})`);
    assert.ok(opened.below < 100, `the list opens at its end (${JSON.stringify(opened)})`);

    agent.control.setScript(TURN);
    await page.evaluate(() => window.__send("帮我复盘一下这篇通勤穿搭笔记"));
    // The list followed the new entries down: the question is in view.
    const question = page.getByText("帮我复盘一下这篇通勤穿搭笔记");
    await question.waitFor();
    await eventually("the list to follow the new entries", () => inView(page, question), 5000);
    assert.ok((await listPosition(page)).scrollTop > opened.scrollTop);

    await eventually("the turn to end", () => page.evaluate((entries) => window.__agent.status === "idle" && window.__agent.entries === entries, HISTORY.length + 2), 30_000);
    const closing = page.getByText(CLOSING);
    await closing.waitFor({ timeout: 10_000 });

    await page.getByText("思考过程").waitFor();
    assert.equal(await page.getByText("用户想知道这篇笔记为什么数据好").isVisible(), false, "the thinking section starts closed");
    await page.getByRole("heading", { name: "这篇通勤穿搭笔记的复盘" }).waitFor();
    assert.deepEqual(
      await page.locator("li").filter({ hasText: "封面是三宫格对比图" }).count(),
      1,
      "the list items are list items",
    );
    const table = page.locator("table").filter({ hasText: "同类均值" });
    await table.waitFor();
    assert.deepEqual(await table.locator("th").allTextContents(), ["指标", "本篇", "同类均值"]);
    assert.deepEqual(await table.locator("tbody tr").first().locator("td").allTextContents(), ["点赞", "2,341", "860"]);
    await page.locator("pre code").filter({ hasText: "for title in titles:" }).waitFor();

    // The flowchart, drawn by the diagram library that came with the page.
    const diagram = page.locator('svg[id^="mermaid-"]');
    await diagram.first().waitFor({ timeout: 20_000 });
    assert.equal(await diagram.count(), 1);
    assert.match(await diagram.textContent(), /选题：通勤场景[\s\S]*小个子通勤/);
    for (const failure of ["图表语法有误，无法渲染", "无法加载图表组件", "渲染出错", "正在渲染逻辑图...", "Syntax error in text"]) {
      assert.equal(await page.getByText(failure).count(), 0, `"${failure}" is not shown`);
    }

    // The tool leg: its row, then opened.
    const toolRow = page.getByRole("button").filter({ hasText: "看当前笔记" });
    await toolRow.waitFor();
    assert.match(await toolRow.textContent(), /Completed/);
    await toolRow.click();
    await page.getByText("mcp__xiaohongshu-mcp__get_note").waitFor();
    await page.getByText("Output").waitFor();
    await page.getByText(`"noteId": "${NOTE.noteId}"`).first().waitFor();

    // The reader scrolls down to the end of the answer.
    await page.getByRole("log").hover();
    await page.mouse.wheel(0, 20_000);
    await eventually("the list to reach its end", async () => (await listPosition(page)).below < 1, 5000);
    assert.equal(await inView(page, closing), true);
    await saveScreenshot(page, "message-list-end");
    await diagram.scrollIntoViewIfNeeded();
    await saveScreenshot(page, "message-list-diagram");
    await page.getByText("帮我复盘一下这篇通勤穿搭笔记").scrollIntoViewIfNeeded();
    await saveScreenshot(page, "message-list-answer");

    assert.deepEqual(outside, [], "nothing but loopback was asked for");
    assert.ok(
      assets.some((url) => new URL(url).pathname.endsWith(".js") && /mermaid|flow/i.test(url)),
      `the diagram code came from the page's own build (${assets.filter((url) => url.endsWith(".js")).join(", ")})`,
    );
    assert.deepEqual(pageErrors, []);
  });
});
