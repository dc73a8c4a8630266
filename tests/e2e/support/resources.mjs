// A resource folder for the app whose binaries/ hold the node runtime link and stand-ins for the
// sidecar programs it starts: the fake agent server always, and on request a script as the
// Xiaohongshu sidecar and the memory service stand-in as the memory sidecar.
import { copyFile, mkdir, symlink, writeFile } from "node:fs/promises";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const FAKES = resolve(fileURLToPath(new URL("../../fakes", import.meta.url)));
export const DATA_SERVICE = join(FAKES, "xiaohongshu-service.cjs");

/**
 * `dataService`: the script the app runs as its Xiaohongshu sidecar (DATA_SERVICE for the data
 * service stand-in); `memorySeed`: run the memory service stand-in as the memory sidecar, seeded
 * with this (see memory-service.d.mts). Answers the folder, the agent server's folder (where it
 * writes its record) and the Xiaohongshu sidecar's folder.
 */
export async function standInResources(root, { dataService, memorySeed } = {}) {
  const resources = join(root, "resources");
  const folder = async (name) => {
    const dir = join(resources, "binaries", name);
    await mkdir(dir, { recursive: true });
    return dir;
  };
  await symlink(process.execPath, join(await folder("node"), process.arch === "arm64" ? "node-linux-arm64" : "node-linux-x64"));
  const agentDir = await folder("veyra-server-node");
  for (const file of ["index.cjs", "fake-server.cjs"]) await copyFile(join(FAKES, "agent-server", file), join(agentDir, file));
  await writeFile(join(agentDir, "fake-control.json"), JSON.stringify({}));
  let dataServiceDir;
  if (dataService) {
    dataServiceDir = await folder("xiaohongshu-mcp-node");
    await symlink(dataService, join(dataServiceDir, "http-server.cjs"));
  }
  if (memorySeed) {
    // Linked, not copied: the sidecar script finds the service beside it.
    const dir = await folder("memory-mcp-node");
    await symlink(join(FAKES, "memory-sidecar.cjs"), join(dir, "index.cjs"));
    await writeFile(join(dir, "seed.json"), JSON.stringify(memorySeed));
  }
  return { resources, agentDir, dataServiceDir };
}
