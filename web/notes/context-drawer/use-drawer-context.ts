// The open draft's memos and references with their cards, loaded on mount, when the draft
// changes, on the notebook reload signal and after the user's own changes. Loads may overlap;
// only the newest one for the draft still open may answer (an older one coming back late would
// bring back a memo just deleted, or another draft's references).
import { useCallback, useEffect, useRef, useState } from "react";

import { type EnrichedReferences, listNotebookNotes, type NotebookNote, type NotebookReference } from "../../lib/xiaohongshu-api";
import { loadBenchmarkReferences } from "../benchmarks/benchmark-actions";
import { isSavedDraftId } from "../benchmarks/use-draft-benchmarks";
import { useNotebookReload } from "../use-notebook-reload";

export interface DrawerCounts {
  notes: number;
  refs: number;
}

export interface DrawerContext {
  memos: NotebookNote[];
  references: NotebookReference[];
  enriched: EnrichedReferences;
  loading: boolean;
}

const EMPTY: DrawerContext = { memos: [], references: [], enriched: {}, loading: false };

async function loadMemos(draftId: string): Promise<NotebookNote[]> {
  try {
    const result = await listNotebookNotes(draftId);
    return result.success ? result.data : [];
  } catch {
    return [];
  }
}

async function readDrawerContext(draftId: string): Promise<Omit<DrawerContext, "loading">> {
  const [memos, listing] = await Promise.all([loadMemos(draftId), loadBenchmarkReferences(draftId)]);
  return { memos, references: listing?.references ?? [], enriched: listing?.enriched ?? {} };
}

// The shelf's two drawers (memos, references) ask for the same draft in the same moment: on a
// change of draft and on every reload signal. Asks made before the current task ends share one
// read; a later ask (after the user's own change) reads afresh.
const sharedReads = new Map<string, Promise<Omit<DrawerContext, "loading">>>();

function loadDrawerContext(draftId: string): Promise<Omit<DrawerContext, "loading">> {
  const shared = sharedReads.get(draftId);
  if (shared) return shared;
  const read = readDrawerContext(draftId);
  sharedReads.set(draftId, read);
  queueMicrotask(() => sharedReads.delete(draftId));
  return read;
}

export function useDrawerContext(draftId: string, onCountsChange?: (counts: DrawerCounts) => void) {
  const saved = isSavedDraftId(draftId);
  const [context, setContext] = useState<DrawerContext>({ ...EMPTY, loading: saved });
  // Bumped by every load, by a change of draft and by unmounting: a load answers only while it
  // still holds the current number.
  const generation = useRef(0);
  const reportCounts = useRef(onCountsChange);
  reportCounts.current = onCountsChange;

  const reload = useCallback(async () => {
    if (!isSavedDraftId(draftId)) return;
    const mine = ++generation.current;
    setContext((current) => ({ ...current, loading: true }));
    const loaded = await loadDrawerContext(draftId);
    if (mine !== generation.current) return;
    setContext({ ...loaded, loading: false });
    reportCounts.current?.({ notes: loaded.memos.length, refs: loaded.references.length });
  }, [draftId]);

  useEffect(() => {
    generation.current++;
    setContext({ ...EMPTY, loading: isSavedDraftId(draftId) });
    if (isSavedDraftId(draftId)) void reload();
    else reportCounts.current?.({ notes: 0, refs: 0 });
    return () => {
      // eslint-disable-next-line react-hooks/exhaustive-deps -- a load counter, not a node: the cleanup moves on whatever count it holds then
      generation.current++;
    };
  }, [draftId, reload]);

  useNotebookReload(useCallback(() => void reload(), [reload]));

  return { ...context, saved, reload };
}
