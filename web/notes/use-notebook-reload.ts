// Runs `reload` each time the notebook reload signal rises after the caller mounted (an agent's
// note tool wrote something), never for the value it found at mount.
import { useEffect, useRef } from "react";

import { useWorkspaceLayoutStore } from "./workspace-layout-store";

export function useNotebookReload(reload: () => void): void {
  const signal = useWorkspaceLayoutStore((state) => state.notebookReloadSignal);
  const seen = useRef(signal);
  useEffect(() => {
    if (signal === seen.current) return;
    seen.current = signal;
    reload();
  }, [signal, reload]);
}
