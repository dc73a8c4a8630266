// The immersive pane's side of the conversation: the benchmark covers of the bound draft, the
// pictures made ready ahead of the first message, the context put in front of each message and
// the reactions to the agent's note and image tools. Failures here are logged and never stop
// the conversation.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

import type { MessageContent } from "../../lib/agent-client/types";
import type { PreparedMessage } from "../../chat";
import { useImageHandler } from "../../chat";
import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import { bindImageTaskToDraft } from "../../domain/images/image-tasks";
import { createTagLogger } from "../../lib/tag-logger";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import { loadBenchmarkCovers, sameList } from "./benchmark-covers";
import { contextImages, messagePrefix, withPrefix } from "./message-prefix";
import { Preheater } from "./preheater";
import { handleToolResult } from "./tool-results";

const log = createTagLogger("Immersive");

const NO_COVERS: string[] = [];

// The covers belong to the draft they were loaded for: another draft has none until its own arrive.
function useBenchmarkCovers(draftId: string | null): string[] {
  const reloadSignal = useWorkspaceLayoutStore((state) => state.notebookReloadSignal);
  const [shown, setShown] = useState<{ draftId: string | null; covers: string[] }>({ draftId: null, covers: NO_COVERS });
  useEffect(() => {
    if (draftId === null) return;
    let current = true;
    loadBenchmarkCovers(draftId)
      .then((covers) => current && setShown((before) => (before.draftId === draftId && sameList(before.covers, covers) ? before : { draftId, covers })))
      .catch((error: unknown) => log.error("load benchmark cover urls failed:", error));
    return () => {
      current = false;
    };
  }, [draftId, reloadSignal]);
  return shown.draftId === draftId ? shown.covers : NO_COVERS;
}

function usePreheat(addresses: readonly string[]) {
  const { handleImages } = useImageHandler();
  const prepare = useRef(handleImages);
  prepare.current = handleImages;
  const [preheater] = useState(
    () =>
      new Preheater({
        prepare: (urls) => prepare.current(urls, "note-reference"),
        cached: (url) => useImageGenerationStore.getState().immersiveImageCache.has(url),
        store: (image) => useImageGenerationStore.getState().cacheImmersiveImage(image),
        logFailure: (error) => log.warn("background preheat failed (non-fatal):", error),
      }),
  );
  const latest = useRef(addresses);
  latest.current = addresses;
  const key = addresses.join("|");
  useEffect(() => {
    void preheater.request(latest.current);
  }, [preheater, key]);
}

export interface DraftContext {
  prepareMessage: (content: MessageContent, conversationIsEmpty: boolean) => PreparedMessage;
  onToolResult: (toolName: string, isError: boolean, result: unknown) => void;
}

export function useDraftContext(draftId: string | null, draftTitle: string, draftImages: readonly string[]): DraftContext {
  const covers = useBenchmarkCovers(draftId);
  const addresses = useMemo(() => [...draftImages, ...covers], [draftImages, covers]);
  usePreheat(addresses);

  // A draft bound anew starts with the agent reading it, so nothing is out of date yet.
  useEffect(() => {
    useWorkspaceLayoutStore.getState().clearDraftDirtyForAI();
  }, [draftId]);

  const latest = useRef({ draftId, draftTitle, draftImages, covers });
  latest.current = { draftId, draftTitle, draftImages, covers };

  const prepareMessage = useCallback((content: MessageContent, conversationIsEmpty: boolean): PreparedMessage => {
    const { draftId: id, draftTitle: title, draftImages: pictures, covers: shownCovers } = latest.current;
    const dirtyForAI = useWorkspaceLayoutStore.getState().draftDirtyForAI;
    const images = contextImages(pictures, shownCovers, useImageGenerationStore.getState().immersiveImageCache);
    const prefix = messagePrefix({ draftId: id, draftTitle: title, conversationIsEmpty, dirtyForAI, images });
    const prepared: PreparedMessage = { content: withPrefix(content, prefix) };
    // Cleared only once the server took the message that told the agent.
    if (dirtyForAI) prepared.onSent = () => useWorkspaceLayoutStore.getState().clearDraftDirtyForAI();
    return prepared;
  }, []);

  const onToolResult = useCallback((toolName: string, isError: boolean, result: unknown) => {
    handleToolResult(toolName, isError, result, {
      draftId: latest.current.draftId,
      reloadNotebook: () => useWorkspaceLayoutStore.getState().bumpNotebookReload(),
      bindTask: bindImageTaskToDraft,
      logFailure: (message, error) => log.error(message, error),
    });
  }, []);

  return { prepareMessage, onToolResult };
}
