import { useEffect, useRef, useState } from "react";

import { Button } from "../../ui/button";
import { Input } from "../../ui/input";

export interface BindNoteFieldProps {
  onBind: (noteId: string) => Promise<{ success: boolean; message?: string }>;
  onDone: () => void;
}

const CLOSE_AFTER_MS = 1200;

/** Ties the draft to the note the platform published, so its numbers flow back. */
export function BindNoteField({ onBind, onDone }: BindNoteFieldProps) {
  const [noteId, setNoteId] = useState("");
  const [busy, setBusy] = useState(false);
  const [outcome, setOutcome] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout>>();
  useEffect(() => () => clearTimeout(timer.current), []);

  const bind = async () => {
    const id = noteId.trim();
    if (!id) return;
    setBusy(true);
    const result = await onBind(id);
    setBusy(false);
    if (result.success) {
      setOutcome(`✓ 已绑定 noteId · ${id.slice(0, 12)}…`);
      timer.current = setTimeout(onDone, CLOSE_AFTER_MS);
    } else {
      setOutcome(`✗ ${result.message || "绑定失败"}`);
    }
  };

  return (
    <div className="flex flex-col gap-1 rounded-md border bg-muted/30 p-2">
      <div className="flex gap-2">
        <Input aria-label="已发布笔记 ID" className="h-8" placeholder="粘贴 noteId（来自 XHS 笔记 URL 末尾）" value={noteId} onChange={(event) => setNoteId(event.target.value)} />
        <Button size="sm" disabled={busy || noteId.trim() === ""} onClick={() => void bind()}>
          绑定
        </Button>
      </div>
      {outcome && <p className="text-xs">{outcome}</p>}
    </div>
  );
}
