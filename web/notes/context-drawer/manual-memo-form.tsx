// The memo the user writes by hand when the agent wrote none: its type, an optional key (the
// key-value form) and a Markdown body.
import { useState, type FormEvent } from "react";

import type { NotebookNoteBody, NotebookNoteType } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { memoTypeLabels } from "../labels";
import { MEMO_TYPE_ORDER } from "./memo-view";

export interface ManualMemoFormProps {
  /** Writes the memo; true when it was written (the form then empties). */
  onSubmit: (memo: NotebookNoteBody) => Promise<boolean>;
  onCancel: () => void;
}

const fieldClass = "w-full rounded-md border border-input bg-card px-2 py-1.5 text-xs focus:outline-none focus:ring-2 focus:ring-ring";

export function ManualMemoForm({ onSubmit, onCancel }: ManualMemoFormProps) {
  const [type, setType] = useState<NotebookNoteType>("preference");
  const [key, setKey] = useState("");
  const [body, setBody] = useState("");
  const [saving, setSaving] = useState(false);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const text = body.trim();
    if (text === "" || saving) return;
    const trimmedKey = key.trim();
    setSaving(true);
    try {
      const written = await onSubmit({ type, body: text, ...(trimmedKey ? { key: trimmedKey } : {}), author: "user" });
      if (written) {
        setKey("");
        setBody("");
      }
    } finally {
      setSaving(false);
    }
  };

  return (
    <form aria-label="手动加一条备忘" onSubmit={(event) => void submit(event)} className="flex flex-col gap-2 rounded-lg border border-dashed bg-muted/40 p-2.5">
      <select aria-label="备忘类型" value={type} onChange={(event) => setType(event.target.value as NotebookNoteType)} className={fieldClass}>
        {MEMO_TYPE_ORDER.map((value) => (
          <option key={value} value={value}>
            {memoTypeLabels[value].label}
          </option>
        ))}
      </select>
      <input aria-label="key" placeholder="key (KV 形态填, 不填走 append)" value={key} onChange={(event) => setKey(event.target.value)} className={fieldClass} />
      <textarea
        aria-label="正文"
        placeholder="正文 (markdown)"
        rows={4}
        value={body}
        onChange={(event) => setBody(event.target.value)}
        className={`${fieldClass} resize-y`}
      />
      <div className="flex justify-end gap-2">
        <Button size="sm" variant="ghost" onClick={onCancel}>
          取消
        </Button>
        <Button size="sm" type="submit" disabled={saving}>
          保存
        </Button>
      </div>
    </form>
  );
}
