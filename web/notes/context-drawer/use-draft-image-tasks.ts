// The open draft's image tasks from the shared task store. While the drawer is there it loads the
// draft's tasks and holds the store's polling on; going away gives back only its own hold, so the
// studio's polling (or another drawer's) goes on.
import { useEffect, useMemo } from "react";

import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import type { ImageTask } from "../../domain/images/image-tasks";
import { isSavedDraftId } from "../benchmarks/use-draft-benchmarks";
import { tasksOfDraft } from "./reference-view";

export function useDraftImageTasks(draftId: string): ImageTask[] {
  useEffect(() => {
    if (!isSavedDraftId(draftId)) return;
    const store = useImageGenerationStore.getState();
    void store.loadFromBackend({ draftId });
    store.startPolling();
    return () => useImageGenerationStore.getState().stopPolling();
  }, [draftId]);

  const tasks = useImageGenerationStore((state) => state.tasks);
  return useMemo(() => (isSavedDraftId(draftId) ? tasksOfDraft(tasks.values(), draftId) : []), [tasks, draftId]);
}
