// The memory service stand-in (memory-service.mjs beside it) run as the app runs its memory-mcp
// sidecar: `node binaries/memory-mcp-node/index.cjs` with that folder as its working folder, no
// arguments. Link it there (a copy would not find memory-service.mjs): it serves port 18064, as
// the app expects, seeded from `seed.json` in its working folder when there is one (a MemorySeed,
// see memory-service.d.mts).
//
// The app reclaims port 18064 from any process it did not start itself, so a memory service for
// the app to use is started by the app, never beside it.
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const { pathToFileURL } = require("node:url");

function readSeed() {
  try {
    return JSON.parse(fs.readFileSync("seed.json", "utf8"));
  } catch (error) {
    if (error.code === "ENOENT") return {};
    throw new Error(`seed.json in ${process.cwd()} is not readable: ${error.message}`);
  }
}

async function main() {
  const seed = readSeed();
  const { startMemoryService } = await import(pathToFileURL(path.join(__dirname, "memory-service.mjs")).href);
  const { closeOnSignals } = await import(pathToFileURL(path.join(__dirname, "support", "program.mjs")).href);
  const service = await startMemoryService({ seed });
  console.log(`memory service stand-in listening on ${service.origin}`);
  // A stopped port (down {mode: "stop"}) leaves nothing else to keep the process alive.
  setInterval(() => {}, 1 << 30);
  closeOnSignals(service);
}

main().catch((error) => {
  console.error(`memory service stand-in failed to start: ${error.message}`);
  process.exit(1);
});
