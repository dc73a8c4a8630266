// The open draft's benchmarks, loaded when the tab mounts, when the draft changes, after the
// user's own changes and on the notebook reload signal. Only the newest load may show its answer:
// an older one that comes back late would hide a benchmark just added. A load whose draft is no
// longer open, or whose tab went away, is dropped.
import { useCallback, useEffect, useRef, useState } from "react";

import type { EnrichedReferences } from "../../lib/xiaohongshu-api";
import { isUnsavedId } from "../drafts-panel/draft-actions";
import { useNotebookReload } from "../use-notebook-reload";
import { loadBenchmarkReferences } from "./benchmark-actions";
import { benchmarkEntries, type DraftBenchmarks } from "./benchmark-entries";

export type BenchmarksStatus = "unsaved" | "loading" | "failed" | "ready";

export interface BenchmarksView extends DraftBenchmarks {
  status: BenchmarksStatus;
  enriched: EnrichedReferences;
}

const NOTHING: DraftBenchmarks = { bloggers: [], notes: [] };

export const isSavedDraftId = (draftId: string | null | undefined): draftId is string =>
  typeof draftId === "string" && draftId !== "" && !isUnsavedId(draftId);

export function useDraftBenchmarks(draftId: string | null | undefined) {
  const saved = isSavedDraftId(draftId);
  const [view, setView] = useState<BenchmarksView>({ status: saved ? "loading" : "unsaved", ...NOTHING, enriched: {} });
  // Bumped by every load and by every change of draft or unmount, so that only the load that
  // holds the current number may answer.
  const generation = useRef(0);
  // False once the tab went away: a load asked for after that (an add that finished late) is not made.
  const mounted = useRef(true);

  const reload = useCallback(async () => {
    if (!isSavedDraftId(draftId) || !mounted.current) return;
    const mine = ++generation.current;
    const listing = await loadBenchmarkReferences(draftId);
    if (mine !== generation.current || !mounted.current) return;
    setView(
      listing
        ? { status: "ready", ...benchmarkEntries(listing.references, listing.enriched), enriched: listing.enriched }
        : { status: "failed", ...NOTHING, enriched: {} },
    );
  }, [draftId]);

  useEffect(() => {
    mounted.current = true;
    setView({ status: isSavedDraftId(draftId) ? "loading" : "unsaved", ...NOTHING, enriched: {} });
    void reload();
    return () => {
      mounted.current = false;
      // eslint-disable-next-line react-hooks/exhaustive-deps -- a load counter, not a node: the cleanup moves on whatever count it holds then
      generation.current++;
    };
  }, [draftId, reload]);

  useNotebookReload(useCallback(() => void reload(), [reload]));

  return { ...view, reload };
}
