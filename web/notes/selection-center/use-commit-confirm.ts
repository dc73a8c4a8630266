// Asks the user to confirm one change at a time. Every question settles: yes, no, replaced by a
// newer question (no), or the asking component going away (no).
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

import type { CommitChange } from "./commit-change";

interface PendingCommit {
  change: CommitChange;
  resolve: (confirmed: boolean) => void;
}

export interface CommitDialogProps {
  change: CommitChange | null;
  onConfirm: () => void;
  onCancel: () => void;
}

export function useCommitConfirm() {
  const [pending, setPending] = useState<PendingCommit | null>(null);
  const current = useRef<PendingCommit | null>(null);

  const settle = useCallback((confirmed: boolean) => {
    const entry = current.current;
    if (!entry) return;
    current.current = null;
    setPending(null);
    entry.resolve(confirmed);
  }, []);

  const askCommit = useCallback(
    (change: CommitChange) =>
      new Promise<boolean>((resolve) => {
        current.current?.resolve(false);
        const entry = { change, resolve };
        current.current = entry;
        setPending(entry);
      }),
    [],
  );

  useEffect(
    () => () => {
      current.current?.resolve(false);
      current.current = null;
    },
    [],
  );

  const dialogProps = useMemo<CommitDialogProps>(
    () => ({ change: pending?.change ?? null, onConfirm: () => settle(true), onCancel: () => settle(false) }),
    [pending, settle],
  );
  return { askCommit, dialogProps };
}
