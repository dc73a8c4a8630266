// Stand-in for the local agent server (binaries/veyra-server-node/index.cjs). It writes down how it
// was started, then behaves as `fake-control.json` beside it says (every key optional):
//   { "announce": true,  // print the readiness line
//     "listen": true,    // serve on 127.0.0.1:7726
//     "delayMs": 0,      // before either of them
//     "exitCode": null,  // a number: exit with it after the delay instead
//     "lines": [] }      // extra lines, "out:<text>" or "err:<text>", printed at start
// The record goes to `fake-record.json` beside it: argv, argv0, cwd, pid and the whole environment.
"use strict";
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");

const PORT = 7726;
const here = __dirname;

function readControl() {
  try {
    return JSON.parse(fs.readFileSync(path.join(here, "fake-control.json"), "utf8"));
  } catch {
    return {};
  }
}

const control = { announce: true, listen: true, delayMs: 0, exitCode: null, lines: [], ...readControl() };

fs.writeFileSync(
  path.join(here, "fake-record.json"),
  JSON.stringify({ argv: process.argv, argv0: process.argv0, cwd: process.cwd(), pid: process.pid, env: process.env }),
);

for (const line of control.lines) {
  if (line.startsWith("err:")) process.stderr.write(line.slice(4) + "\n");
  else process.stdout.write(line.replace(/^out:/, "") + "\n");
}

function becomeReady() {
  if (typeof control.exitCode === "number") process.exit(control.exitCode);
  if (control.listen) {
    http
      .createServer((request, response) => response.end("fake agent server\n"))
      .listen(PORT, "127.0.0.1", () => {
        if (control.announce) console.log(`[veyra] Service started successfully on ws://127.0.0.1:${PORT}`);
      });
  } else if (control.announce) {
    console.log("[veyra] Service started successfully");
  }
  // Keeps running, as the real server does, until it is killed.
  setInterval(() => {}, 1 << 30);
}

setTimeout(becomeReady, control.delayMs);
