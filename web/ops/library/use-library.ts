// The library the page shows: every enriched note. A reload that an older
// one overtakes is dropped, and so is any answer after the page is gone.
import { useCallback, useEffect, useRef, useState } from "react";

import { errorText } from "../../lib/error-text";
import { fetchTrending, type TrendingItem, type TrendingPage } from "../../lib/xiaohongshu-api";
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

const readPage = (page: number) => fetchTrending(page, LIBRARY_PAGE_SIZE, undefined, undefined, false, false, true);

/**
 * Every enriched note: the service answers at most 2000 at once, so a larger library is read
 * page by page, until the total it gives is reached or a page comes back empty. A note that moves
 * to the next page while the pages are read (a note collected meanwhile goes first) is kept once.
 */
export async function readLibrary(read: (page: number) => Promise<TrendingPage> = readPage): Promise<TrendingItem[]> {
  const first = await read(1);
  const { total, totalPages } = first.pagination;
  const notes = [...first.items];
  for (let page = 2; page <= totalPages && notes.length < total; ++page) {
    const { items } = await read(page);
    if (items.length === 0) break;
    notes.push(...items);
  }
  return notes.length === first.items.length ? notes : [...new Map(notes.map((note) => [note.id, note])).values()];
}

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
        const read = await readLibrary();
        if (!mounted.current || ticket !== latest.current) return read;
        setNotes(read);
        setLoad({ state: "ready" });
        return read;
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
