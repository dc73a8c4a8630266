// The library the page shows: every enriched note, read in one request. A reload that an older
// one overtakes is dropped, and so is any answer after the page is gone.
import { useCallback, useEffect, useRef, useState } from "react";

import { errorText } from "../../lib/error-text";
import { fetchTrending, type TrendingItem } from "../../lib/xiaohongshu-api";
import { useMounted } from "../../lib/use-mounted";

export const LIBRARY_PAGE_SIZE = 2000;

export type LibraryLoad = { state: "loading" } | { state: "ready" } | { state: "failed"; message: string };

export interface Library {
  notes: TrendingItem[];
  load: LibraryLoad;
  /** Reads the library again; the failure shows when `shown`, else it is only answered as null. */
  reload: (options?: { shown?: boolean }) => Promise<TrendingItem[] | null>;
  /** Drops notes (by page id) without asking the service. */
  drop: (ids: ReadonlySet<string>) => void;
}

const readLibrary = () => fetchTrending(1, LIBRARY_PAGE_SIZE, undefined, undefined, false, false, true);

export function useLibrary(): Library {
  const [notes, setNotes] = useState<TrendingItem[]>([]);
  const [load, setLoad] = useState<LibraryLoad>({ state: "loading" });
  const mounted = useMounted();
  const latest = useRef(0);

  const reload = useCallback(
    async ({ shown = false } = {}) => {
      const ticket = ++latest.current;
      if (shown) setLoad({ state: "loading" });
      try {
        const page = await readLibrary();
        if (!mounted.current || ticket !== latest.current) return page.items;
        setNotes(page.items);
        setLoad({ state: "ready" });
        return page.items;
      } catch (failure) {
        if (mounted.current && ticket === latest.current && shown) setLoad({ state: "failed", message: errorText(failure) });
        return null;
      }
    },
    [mounted],
  );

  useEffect(() => {
    void reload({ shown: true });
  }, [reload]);

  const drop = useCallback((ids: ReadonlySet<string>) => setNotes((known) => known.filter((note) => !ids.has(note.id))), []);

  return { notes, load, reload, drop };
}
