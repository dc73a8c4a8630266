// Where the research pages put benchmark bloggers and notes into a draft: a new blank draft or one
// not yet published. `onCancel` is how the dialog closes, after a finished sink too; `onSubmitted`
// then hears where the benchmarks went.
import { cva } from "class-variance-authority";
import { FilePlus2, Loader2 } from "lucide-react";
import { useEffect, useId, useMemo, useRef, useState } from "react";

import { toast } from "../../lib/dialogs";
import { type Draft, listDrafts } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { ModalFrame, ModalFrameTitle } from "../../ui/modal-frame";
import { type BenchmarkItem, planSink, type SinkOutcome, sinkBenchmarks, sinkSummary, type SinkTarget } from "./sink-benchmarks";

export type { BenchmarkItem } from "./sink-benchmarks";

export interface AddBenchmarkToDraftDialogProps {
  isOpen: boolean;
  items: readonly BenchmarkItem[];
  sourceLabel: string;
  onCancel: () => void;
  onSubmitted?: (outcome: SinkOutcome) => void;
  confirmLabel?: string;
  title?: string;
}

const NEW_DRAFT = "new";
const BODY_SHOWN = 60;

type DraftChoices = { state: "loading" } | { state: "failed" } | { state: "ready"; drafts: Draft[] };

const choice = cva("flex cursor-pointer items-start gap-3 rounded-lg border px-3 py-2.5 transition-colors", {
  variants: {
    chosen: { true: "border-primary bg-primary/5", false: "border-border hover:bg-accent/50" },
  },
});

const firstCharacters = (text: string, count: number) => Array.from(text).slice(0, count).join("");

export function AddBenchmarkToDraftDialog({
  isOpen,
  items,
  sourceLabel,
  onCancel,
  onSubmitted,
  confirmLabel = "沉淀到草稿",
  title = "沉淀到草稿研究区",
}: AddBenchmarkToDraftDialogProps) {
  const [target, setTarget] = useState<string>(NEW_DRAFT);
  const [choices, setChoices] = useState<DraftChoices>({ state: "loading" });
  const [submitting, setSubmitting] = useState(false);
  const groupName = useId();
  const plan = useMemo(() => planSink(items), [items]);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  // Every opening starts on a new draft and lists the drafts again; a list that answers after the
  // dialog closed is dropped.
  useEffect(() => {
    if (!isOpen) return;
    let current = true;
    setTarget(NEW_DRAFT);
    setSubmitting(false);
    setChoices({ state: "loading" });
    listDrafts().then(
      (result) => {
        if (!current) return;
        setChoices(result.success ? { state: "ready", drafts: result.data.filter((draft) => draft.status !== "published") } : { state: "failed" });
      },
      () => current && setChoices({ state: "failed" }),
    );
    return () => {
      current = false;
    };
  }, [isOpen]);

  if (!isOpen) return null;

  const dismiss = () => {
    if (!submitting) onCancel();
  };

  const submit = async () => {
    if (items.length === 0 || submitting) return;
    const sinkTarget: SinkTarget = target === NEW_DRAFT ? { kind: "new" } : { kind: "draft", draftId: target };
    setSubmitting(true);
    const outcome = await sinkBenchmarks(items, sourceLabel, sinkTarget);
    if (mounted.current) setSubmitting(false);
    if (!outcome) return;
    if (!onSubmitted) toast.success(sinkSummary(outcome.bloggerIds.length, outcome.noteIds.length));
    onCancel();
    onSubmitted?.(outcome);
  };

  return (
    <ModalFrame onDismiss={dismiss} className="max-h-[85%] w-[480px]">
      <div className="flex shrink-0 flex-col gap-1 border-b px-5 py-4">
        <ModalFrameTitle className="text-base font-semibold">{title}</ModalFrameTitle>
        <p className="truncate text-xs text-muted-foreground">来源 · {sourceLabel}</p>
      </div>

      <div className="flex min-h-0 flex-1 flex-col gap-4 overflow-y-auto px-5 py-4">
        <section aria-label="将沉淀" className="flex flex-col gap-1.5">
          <h3 className="text-xs font-medium text-muted-foreground">将沉淀</h3>
          <div className="flex gap-2 text-sm">
            <span className="rounded-md bg-secondary px-2.5 py-1">{plan.bloggers.length} 位对标博主</span>
            <span className="rounded-md bg-secondary px-2.5 py-1">{plan.notes.length} 篇参考笔记</span>
          </div>
        </section>

        <section aria-label="添加到 · 哪篇草稿" className="flex min-h-0 flex-col gap-1.5">
          <h3 className="text-xs font-medium text-muted-foreground">添加到 · 哪篇草稿</h3>
          <div role="radiogroup" aria-label="目标草稿" className="flex flex-col gap-2">
            <label className={choice({ chosen: target === NEW_DRAFT })}>
              <input
                type="radio"
                name={groupName}
                value={NEW_DRAFT}
                checked={target === NEW_DRAFT}
                onChange={() => setTarget(NEW_DRAFT)}
                className="mt-1 accent-primary"
              />
              <span className="flex min-w-0 flex-col">
                <span className="flex items-center gap-1.5 text-sm font-medium">
                  <FilePlus2 className="size-4 text-primary" aria-hidden />
                  新建空白草稿,把对标挂上去
                </span>
                <span className="text-xs text-muted-foreground">创建后会跳到草稿箱,标题正文之后再写</span>
              </span>
            </label>
            {choices.state === "loading" && (
              <p className="flex items-center gap-2 px-1 py-2 text-xs text-muted-foreground">
                <Loader2 className="size-3.5 animate-spin" aria-hidden />
                加载草稿列表…
              </p>
            )}
            {choices.state === "failed" && <p className="px-1 py-2 text-xs text-danger">草稿列表加载失败，仍可新建空白草稿</p>}
            {choices.state === "ready" &&
              choices.drafts.map((draft) => {
                const id = String(draft.id);
                return (
                  <label key={id} className={choice({ chosen: target === id })}>
                    <input type="radio" name={groupName} value={id} checked={target === id} onChange={() => setTarget(id)} className="mt-1 accent-primary" />
                    <span className="flex min-w-0 flex-col">
                      <span className="truncate text-sm font-medium">{draft.title || "(无标题)"}</span>
                      <span className="truncate text-xs text-muted-foreground">{draft.content ? firstCharacters(draft.content, BODY_SHOWN) : "(无内容)"}</span>
                    </span>
                  </label>
                );
              })}
          </div>
        </section>
      </div>

      <div className="flex shrink-0 justify-end gap-2 border-t px-5 py-3">
        <Button variant="outline" disabled={submitting} onClick={onCancel}>
          取消
        </Button>
        <Button disabled={submitting || items.length === 0} onClick={() => void submit()}>
          {submitting && <Loader2 className="animate-spin" />}
          {submitting ? "沉淀中…" : confirmLabel}
        </Button>
      </div>
    </ModalFrame>
  );
}
