// Where a measurement's main-thread time goes: Chromium's sampling profiler over one call of the
// bench page (answered with the call's own result), self time summed by the source each sample's function comes from (a package under
// node_modules, or a file of the page), read through the build's source maps.
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const { SourceMapConsumer } = createRequire(path.join(repo, "web", "package.json"))("source-map-js");

// "node_modules/micromark/lib/x.js" -> "micromark"; "web/messages/markdown-text.tsx" stays.
function sourceGroup(source) {
  const parts = source.split(/[\\/]/);
  const at = parts.lastIndexOf("node_modules");
  if (at >= 0) return parts[at + 1].startsWith("@") ? `${parts[at + 1]}/${parts[at + 2]}` : parts[at + 1];
  const web = parts.lastIndexOf("web");
  return web >= 0 ? parts.slice(web).join("/") : parts.slice(-2).join("/");
}

export async function profileCall(page, dist, run, argument) {
  const session = await page.context().newCDPSession(page);
  await session.send("Profiler.enable");
  await session.send("Profiler.setSamplingInterval", { interval: 100 });
  await session.send("Profiler.start");
  const result = await page.evaluate(([name, value]) => window.__bench[name](value), [run, argument]);
  const { profile } = await session.send("Profiler.stop");
  await session.detach();

  const maps = new Map();
  const mapOf = (url) => {
    if (!maps.has(url)) {
      const file = path.join(dist, new URL(url).pathname);
      maps.set(url, fs.existsSync(`${file}.map`) ? new SourceMapConsumer(JSON.parse(fs.readFileSync(`${file}.map`, "utf8"))) : null);
    }
    return maps.get(url);
  };
  const groupOf = new Map();
  for (const node of profile.nodes) {
    const { url, functionName, lineNumber, columnNumber } = node.callFrame;
    let group = functionName.startsWith("(") ? functionName : `(${functionName || "anonymous"})`;
    if (url.startsWith("http")) {
      const original = mapOf(url)?.originalPositionFor({ line: lineNumber + 1, column: columnNumber });
      group = original?.source ? sourceGroup(original.source) : new URL(url).pathname;
    }
    groupOf.set(node.id, group);
  }
  const selfMs = new Map();
  profile.samples.forEach((id, index) => {
    const group = groupOf.get(id);
    selfMs.set(group, (selfMs.get(group) ?? 0) + profile.timeDeltas[index] / 1000);
  });
  return { groups: [...selfMs].sort((a, b) => b[1] - a[1]), result };
}
