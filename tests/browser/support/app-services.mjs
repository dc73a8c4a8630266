// The services a signed-in page talks to, for a suite of whole-page tests: the page harness (the
// built page, the fake cloud and the memory service), the agent server stand-in on 127.0.0.1:7726
// and the data service stand-in on 18060. Registers the suite's hooks that start and stop them;
// the handle's fields are there inside hooks and cases.
import { createRequire } from "node:module";
import { after, before } from "node:test";

import { PageHarness } from "./page-harness.mjs";

const require = createRequire(import.meta.url);
const { startFakeAgentServer } = require("../../fakes/agent-server/fake-server.cjs");
const { startFakeXiaohongshuService } = require("../../fakes/xiaohongshu-service.cjs");

export function useAppServices() {
  const services = { harness: undefined, agent: undefined, dataService: undefined };
  before(async () => {
    services.harness = await PageHarness.start();
    services.agent = await startFakeAgentServer({ host: "127.0.0.1", port: 7726 });
    services.dataService = await startFakeXiaohongshuService({ port: 18060 });
  });
  after(async () => {
    await services.agent?.close();
    await services.dataService?.close();
    await services.harness?.close();
  });
  return services;
}
