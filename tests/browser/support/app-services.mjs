// The services a signed-in page talks to, for a suite of whole-page tests: the page harness (the
// built page, the fake cloud and the memory service), the agent server stand-in on 127.0.0.1:7726
// and the data service stand-in on 18060. Registers the suite's hooks that start and stop them;
// the handle's fields are there inside hooks and cases. Also: putting them back before a case, and
// opening a path of the page signed in.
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

export const AGENT_RUNNING = { running: true, port: 7726, ws_url: "ws://127.0.0.1:7726" };
export const MCP_STOPPED = { running: false, port: 18060, url: "http://localhost:18060/mcp" };

/**
 * Puts the services back for a case: the harness reset (with `roles` as the cloud's agent roles),
 * the memory service holding `subject` as the operating subject, the agent server reset and
 * listening, the data service holding `data` (its own fixture when none).
 */
export async function resetAppServices({ harness, agent, dataService }, { subject = "国货护肤品店铺", roles, data } = {}) {
  await harness.reset();
  if (roles) harness.cloud.state.agentRoles = structuredClone(roles);
  harness.memory.seed({ global: { profile: { subject }, preferences: {} } });
  agent.control.reset();
  await agent.control.startListening();
  await dataService.control.reset(data);
}

/**
 * Opens `path` as the fake cloud's first user, signed in; the native side answers that the agent
 * server starts (and was not running before), there are no custom roles and the data service's
 * sidecar is stopped, unless `answers` says otherwise. Answers the harness's app.
 */
export function openSignedIn(harness, path, { storage = {}, answers = {} } = {}) {
  const { state } = harness.cloud;
  return harness.open(path, {
    storage: { "Admin-Token": state.issueToken(state.users[0]), ...storage },
    answers: {
      start_veyra_server: { value: AGENT_RUNNING },
      get_veyra_status: { value: { ...AGENT_RUNNING, running: false } },
      get_custom_roles: { value: [] },
      get_mcp_status: { value: MCP_STOPPED },
      ...answers,
    },
  });
}
