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
//   GET /redirect?to=<url>             302 to <url>
//   GET /redirect-loop/<n>             302 to /redirect-loop/<n + 1>, without end
import { createServer } from "node:http";

const MANIFEST_PATH = "/tolvane-desktop/update.json";

const port = Number(process.argv[2] ?? 0);
let scripted = {
  status: Number(process.argv[4] ?? 200),
  body: process.argv[3] ?? "{}",
};
let hits = 0;

function cors(request, response) {
  response.setHeader("Access-Control-Allow-Origin", request.headers.origin ?? "*");
  response.setHeader("Access-Control-Allow-Methods", "GET, PUT, OPTIONS");
  response.setHeader("Access-Control-Allow-Headers", "Content-Type, Authorization");
}

function send(response, status, type, body) {
  const bytes = Buffer.from(body);
  response.writeHead(status, { "Content-Type": type, "Content-Length": bytes.length });
  response.end(bytes);
}

function redirect(response, location) {
  response.writeHead(302, { Location: location, "Content-Length": 0 });
  response.end();
}

async function readBody(request) {
  const chunks = [];
  for await (const chunk of request) chunks.push(chunk);
  return Buffer.concat(chunks).toString("utf8");
}

async function answer(request, response, url) {
  const path = url.pathname;
  if (path === "/script" && request.method === "PUT") {
    const script = JSON.parse(await readBody(request));
    scripted = {
      status: Number(script.status ?? 200),
      body: "manifest" in script ? JSON.stringify(script.manifest) : String(script.body ?? ""),
    };
    return send(response, 204, "text/plain", "");
  }
  if (path === MANIFEST_PATH) {
    hits += 1;
    return send(response, scripted.status, "application/json", scripted.body);
  }
  if (path === "/hits") return send(response, 200, "application/json", JSON.stringify({ hits }));
  if (path === "/big") return send(response, 200, "application/json", " ".repeat(Number(url.searchParams.get("bytes"))));
  if (path === "/cut") {
    response.writeHead(200, { "Content-Type": "application/json", "Content-Length": 100 });
    response.write('{"version"');
    setTimeout(() => response.destroy(), 50);
    return;
  }
  if (path === "/redirect") return redirect(response, url.searchParams.get("to") ?? "/");
  if (path.startsWith("/redirect-loop/")) {
    return redirect(response, `/redirect-loop/${Number(path.slice("/redirect-loop/".length)) + 1}`);
  }
  send(response, 404, "text/plain", "not found\n");
}

const server = createServer((request, response) => {
  const url = new URL(request.url, "http://127.0.0.1");
  cors(request, response);
  if (request.method === "OPTIONS") {
    response.writeHead(204);
    response.end();
    return;
  }
  answer(request, response, url).catch((error) => send(response, 500, "text/plain", String(error)));
});

// A test that dies without stopping us must not leave us behind.
const parent = process.ppid;
setInterval(() => {
  if (process.ppid !== parent) process.exit(0);
}, 500).unref();

server.listen(port, "127.0.0.1", () => {
  process.stdout.write(`${server.address().port}\n`);
});
