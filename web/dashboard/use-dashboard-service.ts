// The dashboard's hold on the local data service: it starts a stopped service once per visit
// (never again on its own) and, whenever the service runs, reads the library's counts.
import { useCallback, useEffect, useRef, useState } from "react";

import { useMounted } from "../lib/use-mounted";
import { fetchStats, type LibraryStats } from "../lib/xiaohongshu-api";
import { useXiaohongshuMcp } from "../xiaohongshu";

const NO_STATS: LibraryStats = { trending_count: 0, my_notes_count: 0 };

export function useDashboardService() {
  const { status, error, startMcp } = useXiaohongshuMcp();
  const [isStarting, setIsStarting] = useState(false);
  const [stats, setStats] = useState<LibraryStats>(NO_STATS);
  const triedStart = useRef(false);
  const mounted = useMounted();

  const start = useCallback(() => {
    setIsStarting(true);
    void startMcp().finally(() => {
      if (mounted.current) setIsStarting(false);
    });
  }, [startMcp, mounted]);

  // Only the first render decides; later changes of the status never start it again.
  useEffect(() => {
    if (triedStart.current || status.running) return;
    triedStart.current = true;
    start();
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only the first render decides
  }, []);

  useEffect(() => {
    if (!status.running) return;
    let current = true;
    fetchStats().then(
      (answer) => {
        if (current && answer) setStats(answer);
      },
      (failure: unknown) => console.error("Failed to fetch stats:", failure),
    );
    return () => {
      current = false;
    };
  }, [status.running]);

  return { status, error, isStarting, start, stats };
}
