// A sidecar that writes how it was started (argv, working folder, environment) as JSON to the
// file FAKE_SIDECAR_RECORD (else launch.json in its working folder), then listens.
"use strict";
const fs = require("node:fs");
const { listen, sidecarPort } = require("./common.cjs");

const record = { argv: process.argv, cwd: process.cwd(), env: process.env };
fs.writeFileSync(process.env.FAKE_SIDECAR_RECORD || "launch.json", JSON.stringify(record));
listen(sidecarPort());
