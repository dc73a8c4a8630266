// The planner of the empty canvas: while the workbench shows the canvas with no draft bound, the
// immersive pane talks to "小红书选题策划师" in one session made for it.
import { useEffect, useRef, useState } from "react";

import type { ImageConfig, ImageRecord } from "../../lib/agent-client/types";
import { errorText } from "../../lib/error-text";
import { createTagLogger } from "../../lib/tag-logger";
import { useWorkspaceLayoutStore } from "../../notes/workspace-layout-store";
import type { AgentRole } from "../../domain/agent-role";
import { buildSessionConfig } from "./session-config";

const log = createTagLogger("ChatPage");

export const PLANNER_NAME = "小红书选题策划师";

// The planner's agent and its session id while the empty canvas applies, else nulls.
export function useLockedPlanner(deps: {
  agents: AgentRole[];
  createImage: (config: ImageConfig) => Promise<ImageRecord>;
  ready: boolean;
}): { planner: AgentRole | null; sessionId: string | null } {
  const { agents, ready } = deps;
  const layoutMode = useWorkspaceLayoutStore((state) => state.layoutMode);
  const isOpen = useWorkspaceLayoutStore((state) => state.isOpen);
  const boundDraft = useWorkspaceLayoutStore((state) => state.currentDraftBrief?.draftId ?? "");
  const planner = agents.find((agent) => agent.name === PLANNER_NAME) ?? null;
  const applies = layoutMode === "canvas" && isOpen && boundDraft === "" && planner !== null;
  const plannerId = planner ? String(planner.id) : null;

  const [sessionId, setSessionId] = useState<string | null>(null);
  const creating = useRef(false);
  const latest = useRef({ planner, createImage: deps.createImage });
  latest.current = { planner, createImage: deps.createImage };

  // A failed create is tried again only when one of these inputs changes, never in a loop.
  useEffect(() => {
    if (!applies || !ready || sessionId !== null || creating.current) return;
    const role = latest.current.planner;
    if (!role) return;
    creating.current = true;
    void (async () => {
      try {
        const record = await latest.current.createImage(await buildSessionConfig(role, "planner"));
        if (typeof record?.imageId === "string" && record.imageId !== "") setSessionId(record.imageId);
        else log.error("locked planner session create failed:", "no imageId returned");
      } catch (error) {
        log.error("locked planner session create failed:", errorText(error));
      } finally {
        creating.current = false;
      }
    })();
  }, [applies, ready, sessionId, plannerId]);

  return applies ? { planner, sessionId } : { planner: null, sessionId: null };
}
