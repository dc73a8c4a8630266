// A stand-in download server for the update check, on 127.0.0.1 only. It answers the manifest
// path with whatever it was last told to, and prints its port on its first line of output.
//
//   node update-server.mjs [port] [manifest JSON] [status]     (port 0 or none: any free port)
//
//   GET /tolvane-desktop/update.json   the scripted answer (status 200 and {} at first)
//   PUT /script                        sets the answer: {"status": 500, "body": "<text>"} or
//                                      {"status": 200, "manifest": <any JSON, sent as JSON>}
//   GET /hits                          {"hits": <manifest requests so far>}
//   GET /big?bytes=<n>                 200 with <n> spaces
//   GET /cut                           a 200 head promising 100 bytes, then 10 and a closed connection
//   GET /stall                         a 200 head promising 100 bytes, then 10 and silence
//   GET /redirect?to=<url>             302 to <url>
//   GET /redirect-loop/<n>             302 to /redirect-loop/<n + 1>, without end
import { createServer } from "node:http";

import { addCorsHeaders, answerPreflight, answerRedirect, readBody, sendBytes } from "./support/http.mjs";
import { serveForParent } from "./support/program.mjs";

const MANIFEST_PATH = "/tolvane-desktop/update.json";

const port = Number(process.argv[2] ?? 0);
let scripted = {
  status: Number(process.argv[4] ?? 200),
  body: process.argv[3] ?? "{}",
};
let hits = 0;

async function answer(request, response, url) {
  const path = url.pathname;
  if (path === "/script" && request.method === "PUT") {
    const script = JSON.parse((await readBody(request)).toString("utf8"));
    scripted = {
      status: Number(script.status ?? 200),
      body: "manifest" in script ? JSON.stringify(script.manifest) : String(script.body ?? ""),
    };
    return sendBytes(response, 204, "text/plain", "");
  }
  if (path === MANIFEST_PATH) {
    hits += 1;
    return sendBytes(response, scripted.status, "application/json", scripted.body);
  }
  if (path === "/hits") return sendBytes(response, 200, "application/json", JSON.stringify({ hits }));
  if (path === "/big") return sendBytes(response, 200, "application/json", " ".repeat(Number(url.searchParams.get("bytes"))));
  if (path === "/cut") {
    response.writeHead(200, { "Content-Type": "application/json", "Content-Length": 100 });
    response.write('{"version"');
    setTimeout(() => response.destroy(), 50);
    return;
  }
  if (path === "/stall") {
    response.writeHead(200, { "Content-Type": "application/json", "Content-Length": 100 });
    response.write('{"version"');
    return;
  }
  if (answerRedirect(response, url)) return;
  sendBytes(response, 404, "text/plain", "not found\n");
}

const server = createServer((request, response) => {
  const url = new URL(request.url, "http://127.0.0.1");
  addCorsHeaders(request, response, { methods: "GET, PUT, OPTIONS" });
  if (answerPreflight(request, response)) return;
  answer(request, response, url).catch((error) => sendBytes(response, 500, "text/plain", String(error)));
});

serveForParent(server, port);
