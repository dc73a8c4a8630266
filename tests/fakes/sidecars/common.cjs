// What the stand-in sidecars share. Each is started as the app starts a real one (node, the
// script's path, the script's folder as working folder) and finds its port in FAKE_SIDECAR_PORT,
// else in a file `port` in that folder, so that one script can stand in for any service.
"use strict";
const fs = require("node:fs");
const http = require("node:http");

function sidecarPort() {
  const fromEnv = process.env.FAKE_SIDECAR_PORT;
  const text = fromEnv ? fromEnv : fs.readFileSync("port", "utf8");
  const port = Number.parseInt(text.trim(), 10);
  if (!Number.isInteger(port) || port <= 0 || port > 65535) throw new Error(`no usable port in "${text}"`);
  return port;
}

// Answers every request (and every preflight) so that a page may talk to it as to the real one.
function listen(port, onListening = () => {}) {
  const server = http.createServer((request, response) => {
    response.setHeader("Access-Control-Allow-Origin", request.headers.origin || "*");
    if (request.method === "OPTIONS") {
      response.writeHead(204, {
        "Access-Control-Allow-Methods": "GET, POST, PUT, DELETE, OPTIONS",
        "Access-Control-Allow-Headers": "Content-Type, Authorization",
      });
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": "application/json" });
    response.end(JSON.stringify({ ok: true, service: process.argv[1] }));
  });
  server.listen(port, "127.0.0.1", () => {
    console.log(`listening on ${port}`);
    onListening(server);
  });
  return server;
}

module.exports = { listen, sidecarPort };
