// The checked-in versions of a draft, and rolling the draft back to one of them.
import { useEffect, useState } from "react";

import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { Modal } from "../../ui/modal";
import type { EditorRevision } from "../editor-draft";
import { revisionTimeAgo } from "./revision-time";

export interface RevisionHistoryDialogProps {
  isOpen: boolean;
  onClose: () => void;
  draftId: string;
  onListRevisions: (draftId: string) => Promise<EditorRevision[]>;
  onRollback: (draftId: string, revisionNumber: number) => Promise<unknown>;
}

const AUTHOR: Record<string, string> = { ai: "AI", system: "系统" };

export function RevisionHistoryDialog({ isOpen, onClose, draftId, onListRevisions, onRollback }: RevisionHistoryDialogProps) {
  const [revisions, setRevisions] = useState<EditorRevision[]>([]);
  const [selected, setSelected] = useState<number | null>(null);
  const [rollingBack, setRollingBack] = useState(false);

  useEffect(() => {
    if (!isOpen) return;
    let current = true;
    void onListRevisions(draftId).then((list) => {
      if (!current) return;
      setRevisions(list);
      setSelected(list[0]?.revisionNumber ?? null);
    });
    return () => {
      current = false;
    };
  }, [isOpen, draftId, onListRevisions]);

  const revision = revisions.find((entry) => entry.revisionNumber === selected);
  const now = Date.now();

  const rollback = async (number: number) => {
    setRollingBack(true);
    try {
      await onRollback(draftId, number);
    } finally {
      setRollingBack(false);
    }
    onClose();
  };

  return (
    <Modal open={isOpen} title={`历史版本 (${revisions.length})`} onDismiss={onClose} className="w-[640px] max-w-[92vw]">
      {revisions.length === 0 ? (
        <div className="py-6 text-center text-sm text-muted-foreground">
          <p>这份草稿还没有打卡版本。</p>
          <p>点"保存版本"可以手动打一卡，发布时会自动打卡。</p>
        </div>
      ) : (
        <div className="flex max-h-[60vh] gap-3">
          <ul aria-label="版本" className="flex w-48 shrink-0 flex-col gap-1 overflow-y-auto">
            {revisions.map((entry) => (
              <li key={entry.revisionNumber}>
                <button
                  type="button"
                  aria-pressed={entry.revisionNumber === selected}
                  onClick={() => setSelected(entry.revisionNumber)}
                  className={cn("w-full rounded-md border px-2 py-1.5 text-left text-xs", entry.revisionNumber === selected ? "border-primary bg-primary/5" : "hover:bg-accent")}
                >
                  <span className="flex items-center gap-1.5">
                    <span className="font-semibold">v{entry.revisionNumber}</span>
                    <span className="rounded bg-muted px-1">{AUTHOR[entry.createdBy] ?? "我"}</span>
                    <span className="ml-auto text-muted-foreground">{revisionTimeAgo(entry.createdAt, now)}</span>
                  </span>
                  <span className="block truncate text-muted-foreground">{entry.changeReason || "—"}</span>
                </button>
              </li>
            ))}
          </ul>
          {revision && <RevisionView revision={revision} rollingBack={rollingBack} onRollback={() => void rollback(revision.revisionNumber)} />}
        </div>
      )}
    </Modal>
  );
}

function RevisionView({ revision, rollingBack, onRollback }: { revision: EditorRevision; rollingBack: boolean; onRollback: () => void }) {
  const topic = revision.metadata.topic;
  return (
    <div className="flex min-w-0 flex-1 flex-col gap-2 overflow-y-auto text-sm">
      {revision.images.length > 0 && (
        <div className="flex flex-wrap gap-1">
          {revision.images.slice(0, 9).map((image, index) => (
            <img key={`${image}-${index}`} src={image} alt="" className="size-14 rounded object-cover" />
          ))}
        </div>
      )}
      <h4 className="text-xs text-muted-foreground">标题</h4>
      <p>{revision.title}</p>
      <h4 className="text-xs text-muted-foreground">正文</h4>
      <p className="whitespace-pre-wrap">{revision.content || "（空）"}</p>
      <h4 className="text-xs text-muted-foreground">话题</h4>
      <p>{revision.tags.map((tag) => `#${tag}`).join(" ")}</p>
      {(topic?.reason || topic?.source || revision.metadata.rationale) && (
        <>
          <h4 className="text-xs text-muted-foreground">选题信息</h4>
          {topic?.reason && <p>理由：{topic.reason}</p>}
          {revision.metadata.rationale && <p>切入：{revision.metadata.rationale}</p>}
          {topic?.source && <p>来源：{topic.source}</p>}
        </>
      )}
      <div className="mt-auto flex flex-col gap-1 pt-2">
        <Button size="sm" disabled={rollingBack} onClick={onRollback}>
          {rollingBack ? "回滚中..." : `回滚到 v${revision.revisionNumber}`}
        </Button>
        <p className="text-xs text-muted-foreground">回滚会用此版本 overwrite 当前草稿，并自动再打一卡。</p>
      </div>
    </div>
  );
}
