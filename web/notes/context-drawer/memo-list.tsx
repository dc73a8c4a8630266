// The drawer's notes mode: the draft's memos by type, the status toggle of the memos that have
// one, deleting, and the hand-written memo as a fallback.
import { CheckCircle2, Circle, Plus, XCircle } from "lucide-react";

import type { NotebookNote, NotebookNoteBody, NotebookNoteStatus } from "../../lib/xiaohongshu-api";
import { MarkdownText } from "../../messages";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { memoStatusLabels, memoTypeLabels } from "../labels";
import { ConfirmDeleteButton } from "./confirm-delete-button";
import { ManualMemoForm } from "./manual-memo-form";
import { groupMemos, memoDate, nextMemoStatus, unescapeMemoBody } from "./memo-view";

export interface MemoListProps {
  memos: NotebookNote[];
  writing: boolean;
  onWriting: (open: boolean) => void;
  onWrite: (memo: NotebookNoteBody) => Promise<boolean>;
  onSetStatus: (memo: NotebookNote, status: NotebookNoteStatus) => void;
  onDelete: (memo: NotebookNote) => void;
}

const STATUS_ICONS: Record<NotebookNoteStatus, typeof Circle> = { open: Circle, resolved: CheckCircle2, discarded: XCircle };
const STATUS_TONES: Record<NotebookNoteStatus, string> = { open: "text-info", resolved: "text-success", discarded: "text-muted-foreground" };

function StatusIcon({ memo, onSetStatus }: { memo: NotebookNote; onSetStatus: MemoListProps["onSetStatus"] }) {
  const status: NotebookNoteStatus = STATUS_ICONS[memo.status] ? memo.status : "open";
  const Icon = STATUS_ICONS[status];
  const next = nextMemoStatus(memo);
  const icon = <Icon className={cn("size-3.5", STATUS_TONES[status])} aria-hidden />;
  if (next === null) {
    return (
      <span className="mt-1 flex shrink-0" title={memoStatusLabels[status]}>
        {icon}
      </span>
    );
  }
  return (
    <button
      type="button"
      className="mt-1 flex shrink-0 cursor-pointer rounded hover:bg-accent"
      title={`${memoStatusLabels[status]} · 点击切换为${memoStatusLabels[next]}`}
      aria-label={`状态 ${memoStatusLabels[status]}, 切换为${memoStatusLabels[next]}`}
      onClick={() => onSetStatus(memo, next)}
    >
      {icon}
    </button>
  );
}

function MemoItem({ memo, onSetStatus, onDelete }: { memo: NotebookNote } & Pick<MemoListProps, "onSetStatus" | "onDelete">) {
  return (
    <li data-testid="memo" className={cn("flex gap-2 rounded-lg border bg-card p-2", memo.status === "discarded" && "opacity-60")}>
      <StatusIcon memo={memo} onSetStatus={onSetStatus} />
      <div className="min-w-0 flex-1">
        {(memo.key || memo.title) && (
          <div className="flex items-center gap-1.5 text-xs">
            {memo.key && <span className="rounded bg-muted px-1 font-mono text-[10px]">{memo.key}</span>}
            {memo.title && <span className="truncate font-medium">{memo.title}</span>}
          </div>
        )}
        <div className="text-foreground/90 [&_.markdown-text]:text-xs [&_.markdown-text>p:first-child]:mt-0">
          <MarkdownText text={unescapeMemoBody(memo.body ?? "")} />
        </div>
        <div className="flex items-center gap-1.5 text-[10px] text-muted-foreground">
          <span>{memo.key ? "kv" : "append"}</span>
          <span>·</span>
          <span>{memo.author || "ai"}</span>
          {memoDate(memo) && (
            <>
              <span>·</span>
              <span>{memoDate(memo)}</span>
            </>
          )}
        </div>
      </div>
      <ConfirmDeleteButton onConfirm={() => onDelete(memo)} label="删除备忘" />
    </li>
  );
}

export function MemoList({ memos, writing, onWriting, onWrite, onSetStatus, onDelete }: MemoListProps) {
  const groups = groupMemos(memos);
  return (
    <div className="flex flex-col gap-3">
      {groups.length === 0 && (
        <div className="flex flex-col gap-1 px-2 py-6 text-center text-xs text-muted-foreground">
          <p className="text-sm font-medium text-foreground">AI 还没沉淀任何备忘</p>
          <p>跟 AI 协作时, 它会自动写下这篇笔记的偏好 / 决策 / 观察 (Cursor Memories 模式)。</p>
          <p>也可以下方"手动加一条"作兜底。</p>
        </div>
      )}
      {groups.map((group) => (
        <section key={group.type} aria-label={memoTypeLabels[group.type].label} className="flex flex-col gap-1.5">
          <h3 className="flex items-baseline gap-1.5 text-xs font-semibold text-muted-foreground">
            {memoTypeLabels[group.type].label}
            <span className="font-mono text-[10px] font-normal">{group.type}</span>
          </h3>
          <ul className="flex flex-col gap-1.5">
            {group.memos.map((memo) => (
              <MemoItem key={memo.id} memo={memo} onSetStatus={onSetStatus} onDelete={onDelete} />
            ))}
          </ul>
        </section>
      ))}
      {writing ? (
        <ManualMemoForm onSubmit={onWrite} onCancel={() => onWriting(false)} />
      ) : (
        <Button size="sm" variant="outline" className="self-start" title="手动加一条备忘 (AI 协作中也会自动沉淀)" onClick={() => onWriting(true)}>
          <Plus aria-hidden />
          手动加一条 (兜底)
        </Button>
      )}
    </div>
  );
}
