// The text renderer in Chromium, where mermaid can really lay out a diagram: the diagram library
// arrives from the page's own files only once a diagram is shown, draws at its strict level, and
// says so when the diagram is wrong; agent HTML and script addresses do nothing.
import assert from "node:assert/strict";
import { join, resolve } from "node:path";
import { describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { useFixturePage } from "./support/fixture-page.mjs";

const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const FIXTURE = join(repo, "tests", "browser", "fixtures", "messages");
const fence = "```";

describe("agent text in Chromium", { timeout: 600_000 }, () => {
  const fixture = useFixturePage(FIXTURE);

  async function open() {
    const { context, page } = await fixture.launch();
    const scripts = [];
    const refused = [];
    await context.route("**/*", (route) => {
      const url = route.request().url();
      if (!url.startsWith(`${fixture.origin}/`)) {
        refused.push(url);
        return route.abort();
      }
      if (url.endsWith(".js")) scripts.push(url.slice(fixture.origin.length));
      return route.continue();
    });
    const errors = [];
    page.on("pageerror", (error) => errors.push(error));
    await page.goto(`${fixture.origin}/`);
    await page.waitForFunction(() => typeof window.__show === "function");
    const show = (content) => page.evaluate((value) => window.__show(value), content);
    const gallery = (images) => page.evaluate((value) => window.__gallery(value), images);
    return { page, scripts, refused, errors, show, gallery };
  }

  test("a diagram loads mermaid on first use and draws its SVG; a wrong one says so", async () => {
    const { page, scripts, refused, errors, show } = await open();
    await show("Plain **text** first.");
    await page.getByText("text").waitFor();
    assert.ok(!scripts.some((path) => path.includes("mermaid")), `mermaid loaded before any diagram: ${scripts}`);

    await show(`The flow:\n\n${fence}mermaid\ngraph TD\n  A[开始] --> B{检查}\n  B -->|通过| C[发布]\n${fence}\n\n> 注意事项`);
    const box = page.locator("[data-testid=mermaid-diagram]");
    await box.locator("svg").waitFor({ timeout: 30_000 });
    assert.ok(scripts.some((path) => path.includes("mermaid")), "the diagram drew without loading mermaid's chunk");
    assert.match(await box.locator("svg").getAttribute("id"), /^mermaid-[0-9a-z]{9}$/);
    assert.ok((await box.textContent()).includes("发布"));
    await page.screenshot({ path: join(process.env.SCREENSHOT_DIR ?? "/tmp", "messages-diagram.png"), fullPage: true });

    await show(`${fence}mermaid\ngraph TD\n  A --> \n  -->> ]]\n${fence}`);
    await page.getByText("图表语法有误，无法渲染").waitFor();
    await show(`${fence}mermaid\nnot a diagram at all\n${fence}`);
    await page.getByText("图表语法有误，无法渲染").waitFor();
    // mermaid leaves no error drawing of its own in the page.
    assert.equal(await page.locator("body > [id^=dmermaid-]").count(), 0);
    assert.deepEqual(refused, []);
    assert.deepEqual(errors, []);
  });

  test("agent HTML and script links make nothing that runs", async () => {
    const { page, show } = await open();
    await show(
      `<img src=x onerror=alert(1)> [x](javascript:alert(1))\n\n${fence}mermaid\ngraph TD\n  A["<img src=x onerror=alert(2)>"] --> B\n  click A call alert(3)\n${fence}`,
    );
    await page.locator("[data-testid=mermaid-diagram] svg, [role=alert]").first().waitFor({ timeout: 30_000 });
    await page.locator("a", { hasText: "x" }).click();
    await page.locator("[data-testid=mermaid-diagram] .node").first().click().catch(() => {});
    await page.waitForTimeout(300);
    assert.equal(await page.locator("[data-testid=message] img:not([data-testid=mermaid-diagram] img)").count(), 0);
    assert.equal(await page.locator("[data-testid=message] [onerror], [data-testid=message] [onclick]").count(), 0);
    assert.equal(await page.locator("[data-testid=message] [href^='javascript' i]").count(), 0);
    assert.equal(await page.evaluate(() => window.__alerted), 0);
  });

  test("thinking, code, files, pictures and the gallery as the user sees them", async () => {
    const { page, errors, show, gallery } = await open();
    // A small picture made by the page itself, as bare base-64 the way users' parts carry them.
    const png = await page.evaluate(() => {
      const canvas = document.createElement("canvas");
      canvas.width = 90;
      canvas.height = 120;
      const context = canvas.getContext("2d");
      context.fillStyle = "#60a5fa";
      context.fillRect(0, 0, 90, 120);
      return canvas.toDataURL("image/png").slice("data:image/png;base64,".length);
    });
    await show([
      { type: "text", text: `<think>先看用户要什么</think>好的，运行 ${fence}ls -a${fence} 即可：\n\n${fence}sh\nls -a\ncd ..\n${fence}\n\n| 列 | 值 |\n|---|---|\n| a | 1 |` },
      { type: "image", data: png, mediaType: "image/png", name: "蓝图" },
      { type: "file", data: "uploads/a_1_x.pdf", mediaType: "application/pdf", filename: "报告.pdf" },
    ]);
    await gallery([
      { id: "a", url: `data:image/png;base64,${png}`, selected: true },
      { id: "b", url: `data:image/png;base64,${png}` },
    ]);
    await page.getByRole("img", { name: "蓝图" }).waitFor();
    await page.getByRole("button", { name: "思考过程" }).click();
    await page.getByText("先看用户要什么").waitFor();
    assert.equal(await page.locator("code", { hasText: /^ls -a$/ }).count(), 1);
    await page.getByRole("button", { name: "Copy" }).waitFor();
    await page.getByText("PDF Document").waitFor();
    await page.getByTestId("gallery-tile").first().hover();
    await page.getByRole("button", { name: "去发布" }).first().waitFor();
    await page.screenshot({ path: join(process.env.SCREENSHOT_DIR ?? "/tmp", "messages-parts.png"), fullPage: true });
    assert.deepEqual(errors, []);
  });
});
