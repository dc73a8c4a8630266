// What every conversation is doing, heard from the events of all of them at once, so that lists
// can mark the busy ones and show what each last said.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

import type { AgentEvent, RemoteClient } from "../../lib/agent-client/types";
import { createTagLogger } from "../../lib/tag-logger";

export interface BackgroundAgentState {
  isResponding: boolean;
  latestPreview: string;
  lastUpdatedAt: number;
}

export interface BackgroundAgents {
  states: ReadonlyMap<string, BackgroundAgentState>;
  getState(imageId: string): BackgroundAgentState | undefined;
  isResponding(imageId: string): boolean;
  getPreview(imageId: string): string;
  version: number;
}

export interface BackgroundAgentsOptions {
  previewMaxLength?: number;
}

const log = createTagLogger("ui/useBackgroundAgents");

const DEFAULT_PREVIEW_LENGTH = 50;

// The last `length` characters; counted by code point so that an emoji is never cut in half.
function lastCharacters(text: string, length: number): string {
  const characters = Array.from(text);
  return characters.length <= length ? text : characters.slice(characters.length - length).join("");
}

export function useBackgroundAgents(client: RemoteClient | null, options: BackgroundAgentsOptions = {}): BackgroundAgents {
  const previewMaxLength = options.previewMaxLength ?? DEFAULT_PREVIEW_LENGTH;
  // One map for the hook's life, never pruned; `version` tells readers that it changed.
  const states = useRef(new Map<string, BackgroundAgentState>()).current;
  const [version, setVersion] = useState(0);

  useEffect(() => {
    if (!client) return;

    const change = (event: AgentEvent, update: (entry: BackgroundAgentState) => Partial<BackgroundAgentState>) => {
      const imageId = event.context?.imageId;
      if (!imageId) return;
      const entry = states.get(imageId) ?? { isResponding: false, latestPreview: "", lastUpdatedAt: 0 };
      states.set(imageId, { ...entry, ...update(entry), lastUpdatedAt: Date.now() });
      setVersion((value) => value + 1);
    };

    const handlers: Record<string, (event: AgentEvent) => void> = {
      conversation_start: (event) => {
        log.debug("Background agent started thinking", event.context?.imageId);
        change(event, () => ({ isResponding: true }));
      },
      conversation_thinking: (event) => change(event, () => ({ isResponding: true })),
      conversation_responding: (event) => change(event, () => ({ isResponding: true })),
      conversation_end: (event) => {
        log.debug("Background agent finished", event.context?.imageId);
        change(event, () => ({ isResponding: false }));
      },
      text_delta: (event) => {
        const text = event.data?.text;
        if (typeof text !== "string" || text === "") return;
        change(event, (entry) => ({
          latestPreview: lastCharacters(entry.latestPreview + text, previewMaxLength),
          isResponding: true,
        }));
      },
      error_occurred: (event) => change(event, () => ({ isResponding: false })),
    };

    const removers = Object.entries(handlers).map(([type, handler]) => client.on(type, handler));
    log.info("Subscribed to background agent events");
    return () => {
      for (const remove of removers) remove();
      log.info("Unsubscribed from background agent events");
    };
  }, [client, previewMaxLength, states]);

  const getState = useCallback((imageId: string) => states.get(imageId), [states]);
  const isResponding = useCallback((imageId: string) => states.get(imageId)?.isResponding ?? false, [states]);
  const getPreview = useCallback((imageId: string) => states.get(imageId)?.latestPreview ?? "", [states]);

  return useMemo(
    () => ({ states, getState, isResponding, getPreview, version }),
    [states, getState, isResponding, getPreview, version],
  );
}
