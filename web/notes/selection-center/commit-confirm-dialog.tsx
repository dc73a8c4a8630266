// The question before a change to the operating records is applied: where it comes from, what it
// changes and why, and the further changes it sets off.
import { cva } from "class-variance-authority";
import { useEffect, useState } from "react";

import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { ModalFrame, ModalFrameTitle } from "../../ui/modal-frame";
import { commitKindLabels, commitTargetText, commitValues, commitValueText, type CommitChange, type CommitKind } from "./commit-change";

const kindBadgeVariants = cva("inline-flex shrink-0 items-center rounded px-1.5 py-0.5 text-[11px] font-medium leading-none", {
  variants: {
    kind: {
      create: "bg-success-soft text-success-on",
      update: "bg-info-soft text-info-on",
      delete: "bg-danger-soft text-danger-on",
      link: "bg-warning-soft text-warning-on",
    },
  },
});

function KindBadge({ kind }: { kind: CommitKind }) {
  return (
    <span data-kind={kind} className={kindBadgeVariants({ kind })}>
      {commitKindLabels[kind]}
    </span>
  );
}

function ChangeRow({ change, compact = false }: { change: CommitChange; compact?: boolean }) {
  const values = commitValues(change);
  return (
    <div data-slot="commit-change" className={cn("flex flex-col gap-1.5 rounded-lg border border-[#DEE0E3] bg-[#F7F8FA]", compact ? "p-2" : "p-3")}>
      <div className="flex items-center gap-2 text-xs">
        <KindBadge kind={change.kind} />
        <span className="font-mono text-[#4E5969]">{commitTargetText(change.target)}</span>
      </div>
      {values.map(({ caption, value }) => (
        <div key={caption ?? "value"} className="flex flex-col gap-0.5">
          {caption && <span className="text-[11px] text-[#8F959E]">{caption}</span>}
          <pre className={cn("whitespace-pre-wrap break-words font-sans text-[13px] leading-relaxed text-[#1F2329]", compact && "line-clamp-2")}>
            {commitValueText(value)}
          </pre>
        </div>
      ))}
    </div>
  );
}

export interface CommitConfirmDialogProps {
  change: CommitChange | null;
  /** May take its time; the dialog says "应用中…" until it settles. */
  onConfirm: () => void | Promise<unknown>;
  onCancel: () => void;
}

export function CommitConfirmDialog({ change, onConfirm, onCancel }: CommitConfirmDialogProps) {
  const [applying, setApplying] = useState(false);
  useEffect(() => setApplying(false), [change]);
  if (!change) return null;

  const cascade = change.cascade ?? [];
  const cancel = () => {
    if (!applying) onCancel();
  };
  const confirm = async () => {
    setApplying(true);
    try {
      await onConfirm();
    } finally {
      setApplying(false);
    }
  };

  return (
    <ModalFrame onDismiss={cancel} className="max-h-[85vh] w-[480px]">
      <header className="flex items-center gap-2 border-b border-[#DEE0E3] px-5 py-3.5">
        <ModalFrameTitle className="text-base font-semibold text-[#1F2329]">运营库提交确认</ModalFrameTitle>
        <span data-slot="commit-source" className="ml-auto max-w-[60%] truncate rounded-full bg-[#DDE9FF] px-2 py-0.5 text-xs text-[#3370FF]">
          {change.source.kind} · {change.source.label}
        </span>
      </header>
      <div className="flex min-h-0 flex-1 flex-col gap-3 overflow-auto px-5 py-4">
        <ChangeRow change={change} />
        {change.rationale && (
          <section className="flex flex-col gap-1">
            <h3 className="text-xs font-medium text-[#8F959E]">理由</h3>
            <p className="whitespace-pre-wrap text-[13px] text-[#1F2329]">{change.rationale}</p>
          </section>
        )}
        {cascade.length > 0 && (
          <section className="flex flex-col gap-1.5">
            <h3 className="text-xs font-medium text-[#8F959E]">触发的级联改动 · {cascade.length}</h3>
            {cascade.map((item, index) => (
              <ChangeRow key={index} change={item} compact />
            ))}
          </section>
        )}
      </div>
      <footer className="flex items-center gap-2 border-t border-[#DEE0E3] px-5 py-3">
        <KindBadge kind={change.kind} />
        <span className="min-w-0 truncate font-mono text-xs text-[#4E5969]">{commitTargetText(change.target)}</span>
        <div className="ml-auto flex gap-2">
          <Button variant="outline" size="sm" onClick={cancel} disabled={applying}>
            取消
          </Button>
          <Button variant="info" size="sm" onClick={() => void confirm()} disabled={applying}>
            {applying ? "应用中…" : cascade.length > 0 ? "应用全部" : "应用"}
          </Button>
        </div>
      </footer>
    </ModalFrame>
  );
}
