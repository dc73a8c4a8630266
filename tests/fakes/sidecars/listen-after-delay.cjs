// A sidecar that takes a while to come up: it listens after FAKE_SIDECAR_DELAY_MS, else the
// milliseconds in a file `delay_ms` in its working folder, else 300 ms.
"use strict";
const fs = require("node:fs");
const { listen, sidecarPort } = require("./common.cjs");

const delayText = process.env.FAKE_SIDECAR_DELAY_MS || (fs.existsSync("delay_ms") ? fs.readFileSync("delay_ms", "utf8") : "300");
const delay = Number.parseInt(delayText, 10);
console.log(`starting, listening in ${delay} ms`);
setTimeout(() => listen(sidecarPort()), delay);
