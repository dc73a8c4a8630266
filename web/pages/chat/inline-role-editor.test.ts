import { describe, expect, it } from "vitest";

import type { CustomRole } from "../../domain/agent-role";
import { mergedRole } from "./inline-role-editor";

const STORED: CustomRole = {
  id: "c-1",
  name: "封面设计",
  description: "画封面",
  icon: "🎨",
  system_prompt: "你负责封面。",
  greeting: null,
  mcp_servers: ["image-editor-mcp"],
  allowed_tools: ["Read"],
  disallowed_tools: ["Bash"],
  theme: null,
  created_at: 1_700_000_000,
  updated_at: 1_700_000_000,
};

describe("saving the inline editor over a stored role", () => {
  it("keeps the id and creation time, takes the edits and stamps the update", () => {
    const saved = mergedRole(STORED, { ...STORED, id: "other", name: "封面大师", created_at: 1 }, 1_800_000_000);
    expect(saved).toEqual({ ...STORED, name: "封面大师", updated_at: 1_800_000_000 });
  });

  it("writes empty tool lists where the edits carry none", () => {
    const saved = mergedRole(STORED, { name: "封面设计", description: "", icon: "🎨", system_prompt: "" }, 1_800_000_000);
    expect([saved.mcp_servers, saved.allowed_tools, saved.disallowed_tools]).toEqual([[], [], []]);
  });
});
