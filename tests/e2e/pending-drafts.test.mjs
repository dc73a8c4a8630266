// The pending drafts of /ops/drafts in the real app, signed in against the fake cloud with the
// data service stand-in as the managed sidecar: "保存图片" saves every picture of a draft into the
// XDG download folder of the test's home under a plain name made of the title, with the bytes the
// service serves, and "一键复制文案" puts the title, body and topics on the desktop's clipboard.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { readdir, readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { promisify } from "node:util";

import { MAIN_WINDOW_TITLE, startAppSession } from "./support/app.mjs";
import { shoot as shootPage } from "./support/artifacts.mjs";
import { waitForViewable } from "./support/desktop.mjs";
import { clickByText } from "./support/pointer.mjs";
import { eventually, Scope } from "./support/processes.mjs";
import { openSignedIn } from "./support/sign-in.mjs";
import { dataServiceControl, startStandIns } from "./support/stand-in-sandbox.mjs";

const DOWNLOADS = "下载";

// A title with a folder separator in it, which must not name a folder in the download folder.
const TITLE = "a/b 通勤清单";
const DRAFT = {
  id: 1,
  title: TITLE,
  content: "三套十分钟出门的搭配。\n第二段：配色思路。",
  tags: ["穿搭", "通勤"],
  images: ["look-1.png", "look-2.png"],
  status: "draft",
  updated_at: "2026-03-03T08:00:00.000Z",
};
const CARD = `article[aria-label="${TITLE}"]`;

describe("pending drafts in the app", { timeout: 540_000 }, () => {
  const scope = new Scope();
  let sandbox;
  let session;
  let downloads;
  let infoFile;

  before(async () => {
    let cloud;
    ({ cloud, sandbox, infoFile } = await startStandIns(scope));
    downloads = join(sandbox.home, DOWNLOADS);
    await writeFile(join(sandbox.config, "user-dirs.dirs"), `XDG_DOWNLOAD_DIR="$HOME/${DOWNLOADS}"\n`);

    ({ session } = await startAppSession(scope, sandbox));
    await waitForViewable(MAIN_WINDOW_TITLE, 20_000);
    // The sidecar the app started holds this one draft from now on.
    await eventually("the data service's control port", () => readFile(infoFile, "utf8").then(JSON.parse, () => null), 30_000);
    await fake("/__fake/reset", { fixture: { drafts: [DRAFT] } });
    await openSignedIn(session, cloud.state.issueToken(cloud.state.users[0]), "/ops/drafts", CARD);
  });
  after(() => scope.dispose());

  const fake = (path, body) => dataServiceControl(infoFile, path, body);

  const cardText = () => session.execute(`return document.querySelector(arguments[0])?.innerText ?? "";`, [CARD]);

  const shoot = (name) => shootPage(session, name);

  test("保存图片 saves each picture into the download folder as {title}-{n}.jpg, a plain name", async () => {
    await clickByText(session, CARD, "保存图片 (2)");
    const names = ["a_b 通勤清单-1.jpg", "a_b 通勤清单-2.jpg"];
    await eventually(
      "both pictures in the download folder",
      async () => {
        const present = await readdir(downloads).catch(() => []);
        return names.every((name) => present.includes(name)) && present;
      },
      15_000,
    );
    assert.deepEqual((await readdir(downloads)).sort(), names);
    // Each file holds what the service serves for its picture, once the shell has written it.
    const { port } = JSON.parse(await readFile(infoFile, "utf8"));
    for (const [index, image] of DRAFT.images.entries()) {
      const served = Buffer.from(await (await fetch(`http://127.0.0.1:${port}/v1/drafts/images/${image}`)).arrayBuffer());
      assert.ok(served.length > 0, `the service serves nothing for ${image}`);
      await eventually(`${names[index]} written`, async () => (await readFile(join(downloads, names[index]))).equals(served), 10_000);
    }
    await shoot("pending-drafts-saved.png");
  });

  test("一键复制文案 puts the title, the body and the topics on the clipboard", async () => {
    await clickByText(session, CARD, "一键复制文案");
    await eventually("已复制 on the card", async () => (await cardText()).includes("已复制"), 5_000);
    const { stdout } = await promisify(execFile)("xclip", ["-o", "-selection", "clipboard"], { env: sandbox.env, timeout: 5_000 });
    assert.equal(stdout, `${TITLE}\n\n${DRAFT.content}\n\n#穿搭 #通勤`);
  });
});
