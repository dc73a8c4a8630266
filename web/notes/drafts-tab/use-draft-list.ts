// The drafts tab's list: loaded on mount and on every reload; a load answered after a newer one
// started is dropped, and a failed load keeps the drafts already shown.
import { useCallback, useEffect, useRef, useState } from "react";

import type { Draft, DraftId } from "../../lib/xiaohongshu-api";
import type { XiaohongshuData } from "./use-xiaohongshu-data";

export interface DraftListState {
  drafts: Draft[];
  loading: boolean;
  /** Whether a load has answered with a list at least once. */
  loaded: boolean;
  error: string | null;
}

export function useDraftList(data: XiaohongshuData) {
  const [state, setState] = useState<DraftListState>({ drafts: [], loading: true, loaded: false, error: null });
  const latest = useRef(0);
  const mounted = useRef(true);

  const reload = useCallback(async () => {
    const ticket = ++latest.current;
    setState((now) => ({ ...now, loading: true }));
    const result = await data.listDrafts();
    if (!mounted.current || ticket !== latest.current) return;
    setState((now) =>
      result.success
        ? { drafts: result.data, loading: false, loaded: true, error: null }
        : { ...now, loading: false, error: result.message || "加载失败" },
    );
  }, [data]);

  useEffect(() => {
    mounted.current = true;
    void reload();
    return () => {
      mounted.current = false;
    };
  }, [reload]);

  const remove = useCallback((id: DraftId) => {
    setState((now) => ({ ...now, drafts: now.drafts.filter((draft) => String(draft.id) !== String(id)) }));
  }, []);

  return { ...state, reload, remove };
}
