import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { ImageConfig, ImageRecord } from "../../lib/agent-client/types";
import { useWorkspaceLayoutStore } from "../../notes/workspace-layout-store";
import { testAgentRole } from "../../roles/test-support/agent-role";
import { PLANNER_NAME, useLockedPlanner } from "./use-locked-planner";

const store = () => useWorkspaceLayoutStore.getState();
const initial = store();
const planner = testAgentRole(8, PLANNER_NAME, { systemPrompt: "策划。" });
const writer = testAgentRole(1, "写手");

let created: ImageConfig[];
let answer: () => Promise<ImageRecord>;
const createImage = async (config: ImageConfig) => {
  created.push(config);
  return answer();
};

beforeEach(() => {
  useWorkspaceLayoutStore.setState({ ...initial, layoutMode: "canvas", isOpen: true, currentDraftBrief: null }, true);
  created = [];
  answer = async () => ({ imageId: "planner-1" });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const render = (ready = true, agents = [writer, planner]) =>
  renderHook(({ ready }) => useLockedPlanner({ agents, createImage, ready }), { initialProps: { ready } });

describe("useLockedPlanner", () => {
  it("creates one planner session for the empty canvas and keeps it", async () => {
    const { result, rerender } = render();
    rerender({ ready: true });
    await waitFor(() => expect(result.current.sessionId).toBe("planner-1"));
    expect(result.current.planner).toBe(planner);
    expect(created).toHaveLength(1);
    expect(created[0]).toMatchObject({ roleId: "8", description: `与 ${PLANNER_NAME} 协作 · 沉浸式空状态` });
    expect(created[0]?.name).toMatch(/^locked-planner_8_\d+$/);

    act(() => store().setCurrentDraftBrief({ draftId: "42", draftTitle: "" }));
    expect(result.current).toEqual({ planner: null, sessionId: null });
    act(() => store().setCurrentDraftBrief(null));
    expect(result.current.sessionId).toBe("planner-1");
    expect(created).toHaveLength(1);
  });

  it.each<[string, () => void, boolean, typeof writer[]]>([
    ["the panel layout", () => store().setLayoutMode("panel"), true, [writer, planner]],
    ["a closed workbench", () => store().close(), true, [writer, planner]],
    ["a bound draft", () => store().setCurrentDraftBrief({ draftId: "42", draftTitle: "" }), true, [writer, planner]],
    ["no planner among the agents", () => {}, true, [writer]],
    ["a client not ready yet", () => {}, false, [writer, planner]],
  ])("waits on %s", async (_case, arrange, ready, agents) => {
    arrange();
    const { result } = render(ready, agents);
    await act(async () => {});
    expect(created).toEqual([]);
    expect(result.current.sessionId).toBeNull();
  });

  it("logs a failed create and tries again when the inputs change, not before", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    answer = async () => Promise.reject(new Error("Veyra not available"));
    const { result, rerender } = render();
    await waitFor(() => expect(console.error).toHaveBeenCalledWith("[ChatPage]", "locked planner session create failed:", "Veyra not available"));
    rerender({ ready: true });
    await act(async () => {});
    expect(created).toHaveLength(1);

    answer = async () => ({ imageId: "planner-2" });
    rerender({ ready: false });
    rerender({ ready: true });
    await waitFor(() => expect(result.current.sessionId).toBe("planner-2"));
    expect(created).toHaveLength(2);
  });
});
