// The attachments the pane holds until a send. Additions are counted against the limit at once,
// so that two batches in one turn (a paste and a drop) cannot overshoot it.
import { useCallback, useRef, useState } from "react";

import { attachmentId, takeBatch, type Attachment, type AttachmentRules } from "./attachment-batch";

function readDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === "string" ? resolve(reader.result) : reject(new Error("no data URL")));
    reader.onerror = () => reject(reader.error ?? new Error("read failed"));
    reader.readAsDataURL(file);
  });
}

export function useAttachments(rules: AttachmentRules, enabled: boolean, onAdded: () => void) {
  const [attachments, setAttachments] = useState<Attachment[]>([]);
  const held = useRef<Attachment[]>([]);
  const latest = useRef({ rules, enabled, onAdded });
  latest.current = { rules, enabled, onAdded };

  const commit = useCallback((next: Attachment[]) => {
    held.current = next;
    setAttachments(next);
  }, []);

  const addFiles = useCallback(
    (files: readonly File[]) => {
      const { rules, enabled, onAdded } = latest.current;
      if (!enabled || files.length === 0) return;
      const added = takeBatch(files, held.current.length, rules).map(({ file, type }): Attachment => ({ id: attachmentId(), file, type }));
      if (added.length === 0) return;
      commit([...held.current, ...added]);
      for (const attachment of added) {
        if (attachment.type !== "image") continue;
        readDataUrl(attachment.file).then(
          (preview) => commit(held.current.map((item) => (item.id === attachment.id ? { ...item, preview } : item))),
          // The chip then shows no picture; the image is still sent.
          () => {},
        );
      }
      onAdded();
    },
    [commit],
  );

  const remove = useCallback((id: string) => commit(held.current.filter((item) => item.id !== id)), [commit]);
  const clear = useCallback(() => commit([]), [commit]);
  // Attachments of a send that did not go out, back where they were; nothing when new ones came.
  const putBack = useCallback((items: readonly Attachment[]) => {
    if (held.current.length === 0) commit([...items]);
  }, [commit]);

  return { attachments, addFiles, remove, clear, putBack };
}
