// A stand-in image host for the download tests, on loopback only (127.0.0.1 unless another
// loopback address is given). It serves the files of one folder and a few fixed answers, counts
// every request by path, and prints its port on its first line of output.
//
//   node image-server.mjs <folder> [port] [host]      (port 0 or none: any free port)
//
//   GET /files/<name>          the file <name> of <folder>, typed by its extension
//   GET /bare/<name>           the same file without any CORS header, as a storage host that does
//                              not list the page's origin answers
//   GET /not-image.png         plain text under an image name and type
//   GET /doc.pdf               a small PDF
//   GET /forbidden             403
//   GET /redirect?to=<path>    302 to <path>
//   GET /redirect-loop/<n>     302 to /redirect-loop/<n + 1>, without end
//   GET /redirect-to-file      302 to file:///etc/passwd
//   GET /trickle?bytes=<n>     a PNG head at once, then one byte of its <n>-byte body every 0.9 s
//   GET /hits?path=<path>      {"path": <path>, "hits": <requests so far for path>}; not counted itself
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { basename, extname, join } from "node:path";

import { addCorsHeaders, answerPreflight, answerRedirect, redirect, sendBytes } from "./support/http.mjs";
import { serveForParent } from "./support/program.mjs";

const folder = process.argv[2] ?? process.cwd();
const port = Number(process.argv[3] ?? 0);
const host = process.argv[4] ?? "127.0.0.1";
if (!host.startsWith("127.")) throw new Error(`image-server listens on loopback only, not ${host}`);
const hits = new Map();

const types = {
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".jpeg": "image/jpeg",
  ".gif": "image/gif",
  ".webp": "image/webp",
  ".bmp": "image/bmp",
  ".pdf": "application/pdf",
};

const pdf = Buffer.from(
  "%PDF-1.4\n1 0 obj <</Type /Catalog /Pages 2 0 R>> endobj\n" +
    "2 0 obj <</Type /Pages /Kids [3 0 R] /Count 1>> endobj\n" +
    "3 0 obj <</Type /Page /Parent 2 0 R /MediaBox [0 0 200 200]>> endobj\n" +
    "trailer <</Root 1 0 R>>\n%%EOF\n",
);

const FILE_ROUTES = ["/files/", "/bare/"];

// Fast enough for any stall limit of a second or more, too slow for a deadline.
function trickle(response, bytes) {
  response.writeHead(200, { "Content-Type": "image/png", "Content-Length": bytes });
  response.flushHeaders();
  let sent = 0;
  let closed = false;
  response.on("close", () => (closed = true));
  const next = () => {
    if (closed) return;
    response.write("x");
    sent += 1;
    if (sent === bytes) response.end();
    else setTimeout(next, 900);
  };
  next();
}

async function answer(request, response, url) {
  const path = url.pathname;
  const route = FILE_ROUTES.find((prefix) => path.startsWith(prefix));
  if (route) {
    const name = basename(decodeURIComponent(path.slice(route.length)));
    try {
      const body = await readFile(join(folder, name));
      sendBytes(response, 200, types[extname(name).toLowerCase()] ?? "application/octet-stream", body);
    } catch {
      sendBytes(response, 404, "text/plain", "no such file\n");
    }
    return;
  }
  if (path === "/not-image.png") return sendBytes(response, 200, "image/png", "this is not a picture\n");
  if (path === "/doc.pdf") return sendBytes(response, 200, "application/pdf", pdf);
  if (path === "/forbidden") return sendBytes(response, 403, "text/plain", "forbidden\n");
  if (answerRedirect(response, url)) return;
  if (path === "/redirect-to-file") return redirect(response, "file:///etc/passwd");
  if (path === "/trickle") return trickle(response, Number(url.searchParams.get("bytes") ?? 30));
  sendBytes(response, 404, "text/plain", "not found\n");
}

const server = createServer((request, response) => {
  const url = new URL(request.url, "http://127.0.0.1");
  if (!url.pathname.startsWith("/bare/")) addCorsHeaders(request, response, { methods: "GET, OPTIONS" });
  if (answerPreflight(request, response)) return;
  if (url.pathname === "/hits") {
    const path = url.searchParams.get("path") ?? "";
    return sendBytes(response, 200, "application/json", JSON.stringify({ path, hits: hits.get(path) ?? 0 }));
  }
  hits.set(url.pathname, (hits.get(url.pathname) ?? 0) + 1);
  answer(request, response, url).catch((error) => sendBytes(response, 500, "text/plain", String(error)));
});

serveForParent(server, port, host);
