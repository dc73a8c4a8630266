// One save at a time. A save asked for while one runs waits for it and then sends the form as it
// is at that moment; several asked for meanwhile become that one save.
import { useCallback, useRef, useState } from "react";

import type { EditorDraft } from "../editor-draft";
import type { CanvasForm } from "./canvas-form";

export type SaveKind = "manual" | "auto" | "remove" | "reorder" | "append" | "leave" | "check-in" | "publish";

/** The saves that ask the user before they empty a draft; the others are refused instead. */
export const ASKING_SAVES: readonly SaveKind[] = ["manual", "check-in", "publish"];

const FAILURE_LOG: Partial<Record<SaveKind, string>> = {
  auto: "[CanvasEditor] auto-save failed:",
  leave: "[CanvasEditor] auto-save failed:",
  remove: "[CanvasEditor] remove save failed:",
  reorder: "[CanvasEditor] reorder save failed:",
  append: "[CanvasEditor] append save failed:",
};

interface Job {
  kinds: SaveKind[];
  waiters: ((answer: EditorDraft | null) => void)[];
}

export interface SaveQueueDeps {
  /** The form to send, read when the save starts. */
  form(): CanvasForm;
  save(form: CanvasForm): Promise<EditorDraft | null>;
  saved(): void;
  /** True when a save nobody was asked about must not send `form` (it would empty the draft). */
  refused(form: CanvasForm, kinds: readonly SaveKind[]): boolean;
}

export function useSaveQueue(deps: SaveQueueDeps) {
  const [saving, setSaving] = useState(false);
  const latest = useRef(deps);
  latest.current = deps;
  const waiting = useRef<Job | null>(null);
  const running = useRef(false);
  /** The form the running save sends; null between saves. */
  const sending = useRef<CanvasForm | null>(null);

  const pump = useCallback(async () => {
    running.current = true;
    // Only a save that is sent shows as one: a refused one changes nothing on screen.
    let shown = false;
    while (waiting.current) {
      const job = waiting.current;
      waiting.current = null;
      const form = latest.current.form();
      if (latest.current.refused(form, job.kinds)) {
        for (const resolve of job.waiters) resolve(null);
        continue;
      }
      if (!shown) setSaving((shown = true));
      sending.current = form;
      let answer: EditorDraft | null = null;
      let failure: unknown = "no stored draft in the answer";
      try {
        answer = await latest.current.save(form);
      } catch (error) {
        failure = error;
      }
      sending.current = null;
      if (answer) latest.current.saved();
      else for (const kind of new Set(job.kinds)) if (FAILURE_LOG[kind]) console.error(FAILURE_LOG[kind], failure);
      for (const resolve of job.waiters) resolve(answer);
    }
    running.current = false;
    if (shown) setSaving(false);
  }, []);

  const requestSave = useCallback(
    (kind: SaveKind) =>
      new Promise<EditorDraft | null>((resolve) => {
        const job = waiting.current ?? { kinds: [], waiters: [] };
        job.kinds.push(kind);
        job.waiters.push(resolve);
        waiting.current = job;
        if (!running.current) void pump();
      }),
    [pump],
  );

  return { saving, requestSave, sending: () => sending.current, busy: () => running.current };
}
