// Files the page saves through an anchor's `download` (a blob: or data: address) land in the
// user's download folder under the suggested name, next to what is already there, and a download
// that cannot be saved is logged rather than lost.
import assert from "node:assert/strict";
import { mkdir, readdir, readFile, rename, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { describe, test } from "node:test";

import { suiteSession } from "./support/app.mjs";
import { eventually } from "./support/processes.mjs";

// A 1 × 1 PNG, and two small PDF bodies that differ.
const PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==",
  "base64",
);
const FIRST_PDF = Buffer.from("%PDF-1.4\n% 第一份报告\n%%EOF\n");
const SECOND_PDF = Buffer.from("%PDF-1.4\n% 第二份报告，更长一些\n%%EOF\n");
const WAIT_MS = 5_000;

// Clicks an anchor made as the page makes its own: `download` and a blob: address of `bytes`
// (`blob`), or a data: address of them. The blob: address stays valid: the download reads it
// after the click.
function clickDownload(session, name, bytes, { blob = false, type = "application/octet-stream" } = {}) {
  return session.execute(
    `const [name, base64, blob, type] = arguments;
     const raw = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
     const link = document.createElement("a");
     link.href = blob ? URL.createObjectURL(new Blob([raw], { type })) : "data:" + type + ";base64," + base64;
     link.download = name;
     document.body.appendChild(link);
     link.click();
     link.remove();
     return location.href;`,
    [name, bytes.toString("base64"), blob, type],
  );
}

async function filesIn(folder) {
  return (await readdir(folder).catch(() => [])).sort();
}

// The folder's files once `count` of them match `pattern`; file names listed on failure.
async function waitForFiles(folder, pattern, count) {
  let seen = [];
  try {
    return await eventually(
      `${count} file(s) matching ${pattern} in ${folder}`,
      async () => {
        seen = await filesIn(folder);
        return seen.filter((name) => pattern.test(name)).length >= count && seen;
      },
      WAIT_MS,
    );
  } catch (error) {
    error.message += `; the folder holds: ${JSON.stringify(seen)}`;
    throw error;
  }
}

// The shell claims a download's name with an empty file first and writes the bytes after: the
// file holds `bytes` once the download is done.
async function expectBytes(path, bytes, what) {
  let held = Buffer.alloc(0);
  try {
    await eventually(what, async () => (held = await readFile(path)).equals(bytes), WAIT_MS);
  } catch (error) {
    error.message += `; it holds ${held.length} bytes`;
    throw error;
  }
}

describe("downloads into the folder named in user-dirs.dirs", { timeout: 270_000 }, () => {
  let folder;
  // A folder the desktop names but nobody has made yet.
  const app = suiteSession(async (sandbox) => {
    folder = join(sandbox.home, "下载");
    await writeFile(join(sandbox.config, "user-dirs.dirs"), 'XDG_DOWNLOAD_DIR="$HOME/下载"\n');
  });

  test("a blob: picture is saved under its suggested name with the same bytes", async () => {
    const page = await clickDownload(app.session, "image-123.png", PNG, { blob: true, type: "image/png" });
    await waitForFiles(folder, /^image-123\.png$/, 1);
    await expectBytes(join(folder, "image-123.png"), PNG, "the saved picture");
    assert.equal(await app.session.execute("return location.href;"), page, "the page went away");
  });

  test("a data: file is saved, and a second one of the same name does not replace it", async () => {
    await clickDownload(app.session, "report.pdf", FIRST_PDF, { type: "application/pdf" });
    await waitForFiles(folder, /^report\.pdf$/, 1);
    await clickDownload(app.session, "report.pdf", SECOND_PDF, { type: "application/pdf" });
    const files = await waitForFiles(folder, /^report.*\.pdf$/, 2);
    await expectBytes(join(folder, "report.pdf"), FIRST_PDF, "the first report kept");
    const other = files.find((name) => /^report.+\.pdf$/.test(name));
    await expectBytes(join(folder, other), SECOND_PDF, `${other} holding the second report`);
  });

  test("a name that reaches out of the folder is kept inside it", async () => {
    await clickDownload(app.session, "../../outside.txt", Buffer.from("inside"), { type: "text/plain" });
    // From the download folder, "../../" is the sandbox's own root.
    await waitForFiles(folder, /outside.*\.txt$/, 1);
    for (const above of [app.sandbox.home, app.sandbox.root]) {
      assert.deepEqual((await filesIn(above)).filter((name) => name.includes("outside")), [], `written into ${above}`);
    }
  });

  test("a download that cannot be written is logged, and the page stays", async () => {
    // The folder is now a file, so nothing can be made inside it.
    await mkdir(folder, { recursive: true });
    await rename(folder, `${folder}.moved`);
    await writeFile(folder, "not a folder");
    const page = await clickDownload(app.session, "lost.png", PNG, { blob: true, type: "image/png" });
    await app.driver.waitForLine(/\[ERROR\] \[download\] .*lost\.png/, WAIT_MS);
    assert.equal(await app.session.execute("return location.href;"), page, "the page went away");
  });
});

describe("downloads without a download folder named", { timeout: 180_000 }, () => {
  const app = suiteSession();

  test("go to ~/Downloads, made when missing", async () => {
    const folder = join(app.sandbox.home, "Downloads");
    await clickDownload(app.session, "image-456.png", PNG, { blob: true, type: "image/png" });
    await waitForFiles(folder, /^image-456\.png$/, 1);
    await expectBytes(join(folder, "image-456.png"), PNG, "the saved picture");
  });
});
