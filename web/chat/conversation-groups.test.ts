import { describe, expect, it } from "vitest";

import type { ImageRecord } from "../lib/agent-client/types";
import { testAgentRole } from "../roles/test-support/agent-role";
import type { AgentRole } from "../domain/agent-role";
import { agentOfImage, followCurrentImage, groupByAgent, splitConversations, type ExpansionState } from "./conversation-groups";

const agent = (id: string | number, name: string) => testAgentRole(id, name);
const image = (imageId: string, name?: string): ImageRecord => ({ imageId, name });
const ids = (images: readonly ImageRecord[]) => images.map((entry) => entry.imageId);
const summary = (active: ImageRecord[], agents: AgentRole[]) =>
  groupByAgent(active, agents).map((group) => [String(group.agent.id), ids(group.images)]);

describe("grouping by agent", () => {
  it.each([
    {
      case: "the key before the first _ picks the group; unknown keys are hidden",
      images: [image("a", "r1_1"), image("b", "zz_1")],
      agents: [agent("r1", "写手")],
      groups: [["r1", ["a"]]],
    },
    {
      case: "groups follow the agents' order, conversations keep the list order",
      images: [image("a", "r1_1"), image("b", "r2_5"), image("c", "r1_2_x")],
      agents: [agent("r2", "B"), agent("r1", "A")],
      groups: [["r2", ["b"]], ["r1", ["a", "c"]]],
    },
    {
      case: "numeric agent ids match their text",
      images: [image("a", "42_1700000000000")],
      agents: [agent(42, "官方")],
      groups: [["42", ["a"]]],
    },
    {
      case: "an agent without conversations keeps an empty group",
      images: [],
      agents: [agent("r1", "A")],
      groups: [["r1", []]],
    },
    {
      case: "a name without _ or without a name matches no agent of that id prefix",
      images: [image("a", "r1"), image("b")],
      agents: [agent("r1x", "A")],
      groups: [["r1x", []]],
    },
  ])("$case", ({ images, agents, groups }) => {
    expect(summary(images, agents)).toEqual(groups);
  });

  it("keeps closed conversations apart, in list order", () => {
    const images = [image("a", "r1_1"), image("b", "r1_2"), image("c", "zz_3"), image("d", "r1_4")];
    const { active, closed } = splitConversations(images, ["c", "b"]);
    expect(ids(active)).toEqual(["a", "d"]);
    expect(ids(closed)).toEqual(["b", "c"]);
  });
});

describe("the agent of a conversation", () => {
  const writer = agent("r1", "写手");
  const numeric = agent(7, "七");
  it.each<{ case: string; map: Record<string, AgentRole>; agents: AgentRole[]; name: string; found: AgentRole | undefined }>([
    { case: "by the map", map: { r1: writer }, agents: [], name: "r1_1", found: writer },
    { case: "by the agents' ids when the map lacks it", map: {}, agents: [numeric], name: "7_1", found: numeric },
    { case: "nowhere", map: { r1: writer }, agents: [writer], name: "zz_1", found: undefined },
  ])("$case", ({ map, agents, name, found }) => {
    expect(agentOfImage(image("x", name), agents, map)).toBe(found);
  });
});

describe("expansion follows a new current conversation only", () => {
  const agents = [agent("r1", "A"), agent("r2", "B")];
  const map = Object.fromEntries(agents.map((entry) => [String(entry.id), entry]));
  const active = [image("i1", "r1_1"), image("i2", "r2_1")];
  const start = (expanded: string[], seen: string | null = null): ExpansionState => ({ seen, expanded: new Set(expanded) });
  const follow = (state: ExpansionState, current: string | null, listed = active) =>
    followCurrentImage(state, current, listed, agents, map);

  it.each([
    { case: "a new id expands its agent alone", state: start(["r1"]), current: "i2", expanded: ["r2"] },
    { case: "the same id changes nothing, whatever the user toggled", state: start(["r1"], "i2"), current: "i2", expanded: ["r1"] },
    { case: "an id of no listed conversation leaves the groups", state: start(["r1"]), current: "gone", expanded: ["r1"] },
    { case: "no current conversation leaves the groups", state: start(["r1"], "i2"), current: null, expanded: ["r1"] },
  ])("$case", ({ state, current, expanded }) => {
    const next = follow(state, current);
    expect([...next.expanded]).toEqual(expanded);
    expect(next.seen).toBe(current);
  });

  it("an id seen before its conversation was listed does not expand it when it arrives", () => {
    const early = follow(start([]), "i3", active);
    const listedLater = follow(early, "i3", [...active, image("i3", "r2_9")]);
    expect([...listedLater.expanded]).toEqual([]);
  });

  it("a closed conversation expands nothing", () => {
    const { active: stillActive } = splitConversations(active, ["i2"]);
    expect([...follow(start(["r1"]), "i2", stillActive).expanded]).toEqual(["r1"]);
  });
});
