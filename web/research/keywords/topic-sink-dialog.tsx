// Picks which topic candidates of an analysis go into the topic selection center.
import { Check } from "lucide-react";
import { useEffect, useMemo, useState } from "react";

import type { TopicItem, TopicSource } from "../../notes";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { ModalFrame, ModalFrameTitle } from "../../ui/modal-frame";

export interface TopicSinkDialogProps {
  isOpen: boolean;
  candidates: readonly TopicItem[];
  reportLabel: string;
  onCancel: () => void;
  /** Gets the checked candidates; the dialog waits for it while it saves. */
  onConfirm: (checked: TopicItem[]) => unknown;
}

const KEYWORD_FIELDS: Record<string, string> = { titleIdeas: "标题建议", businessIdeas: "商业方向", taskClusters: "任务族" };
const TRACK_FIELDS: Record<string, string> = { contentDirection: "内容方向", actionPlan: "行动计划", opportunities: "需求象限" };

export function topicSourceLabel(source: TopicSource): string {
  switch (source.kind) {
    case "keyword-analysis":
      return `下拉词 · ${KEYWORD_FIELDS[source.field] ?? source.field}`;
    case "track-report":
      return `赛道报告 · ${TRACK_FIELDS[source.field] ?? source.field}`;
    case "manual":
      return "手动添加";
  }
}

const isTopPriority = (topic: TopicItem) => topic.evidence.priority === "S";

export function TopicSinkDialog({ isOpen, candidates, reportLabel, onCancel, onConfirm }: TopicSinkDialogProps) {
  const [checked, setChecked] = useState<ReadonlySet<string>>(new Set());
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    if (!isOpen) return;
    setChecked(new Set(candidates.filter(isTopPriority).map((topic) => topic.id)));
    setSaving(false);
  }, [isOpen, candidates]);

  const topCount = useMemo(() => candidates.filter(isTopPriority).length, [candidates]);
  const toggle = (id: string) =>
    setChecked((before) => {
      const next = new Set(before);
      if (!next.delete(id)) next.add(id);
      return next;
    });

  const confirm = async () => {
    if (saving || checked.size === 0) return;
    setSaving(true);
    try {
      await onConfirm(candidates.filter((topic) => checked.has(topic.id)));
    } finally {
      setSaving(false);
    }
  };

  return (
    <ModalFrame open={isOpen} onDismiss={() => !saving && onCancel()} className="max-h-[80vh] w-[560px]">
      <header className="flex flex-col gap-1 border-b px-5 py-4">
        <ModalFrameTitle className="text-base font-semibold">沉淀选题到选题中心</ModalFrameTitle>
        <p className="text-xs text-muted-foreground">
          来自 {reportLabel} · 共 {candidates.length} 条候选 · S 级 {topCount} 条
        </p>
      </header>

      {candidates.length === 0 ? (
        <p className="px-5 py-10 text-center text-sm text-muted-foreground">这份报告未识别出可沉淀的选题</p>
      ) : (
        <>
          <div className="flex items-center gap-2 px-5 pt-3">
            <Button size="sm" variant="outline" disabled={saving} onClick={() => setChecked(new Set(candidates.map((topic) => topic.id)))}>
              全选
            </Button>
            <Button size="sm" variant="outline" disabled={saving} onClick={() => setChecked(new Set())}>
              全不选
            </Button>
            {topCount > 0 && (
              <Button size="sm" variant="outline" disabled={saving} onClick={() => setChecked(new Set(candidates.filter(isTopPriority).map((topic) => topic.id)))}>
                只选 S 级
              </Button>
            )}
          </div>
          <ul aria-label="候选选题" className="flex min-h-0 flex-1 flex-col gap-2 overflow-y-auto px-5 py-3">
            {candidates.map((topic) => (
              <li key={topic.id}>
                <label
                  className={cn(
                    "flex cursor-pointer items-start gap-3 rounded-lg border px-3 py-2.5 transition-colors",
                    checked.has(topic.id) ? "border-primary/40 bg-primary/5" : "hover:bg-accent",
                  )}
                >
                  <input
                    type="checkbox"
                    className="mt-1 size-4 accent-[hsl(var(--primary))]"
                    checked={checked.has(topic.id)}
                    disabled={saving}
                    onChange={() => toggle(topic.id)}
                  />
                  <span className="flex min-w-0 flex-1 flex-col gap-1">
                    <span className="text-sm font-medium">{topic.title}</span>
                    {topic.subtitle && <span className="text-xs text-muted-foreground">{topic.subtitle}</span>}
                    <span className="flex flex-wrap items-center gap-2 text-[11px] text-muted-foreground">
                      <span className="rounded bg-muted px-1.5 py-0.5">{topicSourceLabel(topic.source)}</span>
                      {topic.evidence.priority && (
                        <span className={cn("rounded px-1.5 py-0.5 font-semibold", isTopPriority(topic) ? "bg-primary/10 text-primary" : "bg-muted")}>
                          {topic.evidence.priority}
                        </span>
                      )}
                      {topic.evidence.heatLevel && <span>热度 {topic.evidence.heatLevel}</span>}
                    </span>
                  </span>
                </label>
              </li>
            ))}
          </ul>
        </>
      )}

      <footer className="flex items-center justify-end gap-2 border-t px-5 py-3">
        <Button variant="outline" disabled={saving} onClick={onCancel}>
          取消
        </Button>
        <Button disabled={saving || checked.size === 0} onClick={() => void confirm()}>
          <Check aria-hidden />
          {saving ? "沉淀中…" : `沉淀 ${checked.size} 条`}
        </Button>
      </footer>
    </ModalFrame>
  );
}
