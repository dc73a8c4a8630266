// Stand-in for the local agent server (binaries/veyra-server-node/index.cjs). It writes down how it
// was started, then behaves as `fake-control.json` beside it says (every key optional):
//   { "announce": true,  // print the readiness line
//     "listen": true,    // serve on 127.0.0.1:<port>
//     "port": 7726,
//     "controlPort": 0,  // the control API's port (0: any free one), see below
//     "delayMs": 0,      // before either of them
//     "exitCode": null,  // a number: exit with it after the delay instead
//     "lines": [] }      // extra lines, "out:<text>" or "err:<text>", printed at start
// The record goes to `fake-record.json` beside it: argv, argv0, cwd, pid and the whole environment.
//
// With fake-server.cjs beside it, listening means serving the agent WebSocket protocol, and the
// fake's control operations are served as JSON over HTTP (POST /<operation>) on 127.0.0.1:
// <controlPort>; the port taken is added to the record as `controlPort` before the protocol port
// opens. Copied alone, it only answers plain HTTP on the port, which is all that start-up and
// readiness need.
"use strict";
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");

const here = __dirname;
const protocolServer = path.join(here, "fake-server.cjs");
const recordPath = path.join(here, "fake-record.json");

function readControl() {
  try {
    return JSON.parse(fs.readFileSync(path.join(here, "fake-control.json"), "utf8"));
  } catch {
    return {};
  }
}

const control = {
  announce: true,
  listen: true,
  port: 7726,
  controlPort: 0,
  delayMs: 0,
  exitCode: null,
  lines: [],
  ...readControl(),
};

const record = { argv: process.argv, argv0: process.argv0, cwd: process.cwd(), pid: process.pid, env: process.env };

// Readers may look at the record at any moment: it is replaced whole, never seen half written.
function writeRecord(value) {
  const partial = `${recordPath}.${process.pid}.tmp`;
  fs.writeFileSync(partial, JSON.stringify(value));
  fs.renameSync(partial, recordPath);
}

writeRecord(record);

for (const line of control.lines) {
  if (line.startsWith("err:")) process.stderr.write(line.slice(4) + "\n");
  else process.stdout.write(line.replace(/^out:/, "") + "\n");
}

// Both answer the port taken (the control file may ask for 0, any free one).
function listenPlain() {
  return new Promise((resolve) => {
    const server = http.createServer((request, response) => response.end("fake agent server\n"));
    server.listen(control.port, "127.0.0.1", () => resolve(server.address().port));
  });
}

async function serveProtocol() {
  const { startFakeAgentServer, startControlServer } = require(protocolServer);
  // Filled in once the fake exists; the control port is known (and recorded) before that.
  const operations = {};
  const controlServer = await startControlServer(operations, { port: control.controlPort });
  writeRecord({ ...record, controlPort: controlServer.port });
  const fake = await startFakeAgentServer({ port: control.port });
  Object.assign(operations, fake.control);
  return fake.port;
}

async function becomeReady() {
  if (typeof control.exitCode === "number") process.exit(control.exitCode);
  if (control.listen) {
    const port = await (fs.existsSync(protocolServer) ? serveProtocol() : listenPlain());
    if (control.announce) console.log(`[veyra] Service started successfully on ws://127.0.0.1:${port}`);
  } else if (control.announce) {
    console.log("[veyra] Service started successfully");
  }
  // Keeps running, as the real server does, until it is killed.
  setInterval(() => {}, 1 << 30);
}

setTimeout(() => {
  becomeReady().catch((error) => {
    console.error(error);
    process.exit(1);
  });
}, control.delayMs);
