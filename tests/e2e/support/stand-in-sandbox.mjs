// A sandbox whose app starts the stand-ins as its sidecars: the data service stand-in as the
// Xiaohongshu sidecar (writing its ports to a file of the sandbox), the memory service stand-in
// seeded with the shop profile, and the fake agent server; the stand-ins' modules come from web/.
// With it, the fake cloud the app signs in against.
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

import { startCloudBackend } from "../../fakes/cloud-backend.mjs";
import { makeSandbox } from "./app.mjs";
import { expectPortsFree } from "./processes.mjs";
import { DATA_SERVICE, standInResources } from "./resources.mjs";

const REPO = fileURLToPath(new URL("../../..", import.meta.url));
// The test build's cloud origin names this port.
export const CLOUD_PORT = 18071;
// The ports the sidecars listen on: the data service's, the memory service's, the agent server's.
const SIDECAR_PORTS = [18060, 18064, 7726];
export const SHOP_PROFILE = JSON.parse(await readFile(join(REPO, "tests", "fakes", "memory-shop-profile.json"), "utf8"));

/** Answers the sandbox, the agent server's folder and the file the data service writes its ports to. */
export async function makeStandInSandbox(scope) {
  const sandbox = await makeSandbox(scope);
  const { resources, agentDir } = await standInResources(sandbox.root, { dataService: DATA_SERVICE, memorySeed: SHOP_PROFILE });
  const infoFile = join(sandbox.root, "xhs-info.json");
  sandbox.env.TOLVANE_RESOURCE_DIR = resources;
  sandbox.env.TOLVANE_FAKE_NODE_MODULES = join(REPO, "web", "node_modules");
  sandbox.env.TOLVANE_FAKE_XHS_INFO = infoFile;
  return { sandbox, agentDir, infoFile };
}

/**
 * Once no other test holds the sidecars' ports: the fake cloud on its port (closed with `scope`)
 * and a sandbox as makeStandInSandbox makes it. Answers the cloud and what that answers.
 */
export async function startStandIns(scope) {
  await expectPortsFree(SIDECAR_PORTS);
  const cloud = await startCloudBackend({ port: CLOUD_PORT });
  scope.add(() => cloud.close());
  return { cloud, ...(await makeStandInSandbox(scope)) };
}

// The data service stand-in's control API, on the port it wrote down once it listened: a GET, or
// a POST of `body` as JSON.
export async function dataServiceControl(infoFile, path, body) {
  const { controlPort } = JSON.parse(await readFile(infoFile, "utf8"));
  const init = body === undefined ? {} : { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify(body) };
  return (await fetch(`http://127.0.0.1:${controlPort}${path}`, init)).json();
}
