import { ArrowLeft, ArrowRight, Check, Pencil, X } from "lucide-react";
import { useState } from "react";

import { cn } from "../ui/cn";
import type { ProfileExtraction, StructuredFacts } from "./extract-profile";
import { FillByBadge } from "./fill-by-badge";
import { actionButton, ENTER_LATE, SERIF_TEXT, textField } from "./onboarding-look";
import { editedText } from "./onboarding-rules";
import { RefineCard } from "./refine-card";
import { SeedsCard } from "./seeds-card";
import { StepHeading } from "./step-heading";

type Fact = keyof StructuredFacts;
type EditTarget = "summary" | Fact;

const FACTS: { key: Fact; label: string }[] = [
  { key: "what", label: "卖什么" },
  { key: "how", label: "怎么卖" },
  { key: "scale", label: "规模/定位" },
];

export interface RefineStepProps {
  categoryName: string;
  name: string;
  extraction: ProfileExtraction;
  onBack: () => void;
  onSummary: (summary: string) => void;
  onFact: (fact: Fact, text: string) => void;
  onSeeds: (seeds: readonly string[]) => void;
  onFinish: () => void;
}

function EditButton({ label, onClick }: { label: string; onClick: () => void }) {
  return (
    <button type="button" aria-label={label} className={actionButton({ tone: "quiet" })} onClick={onClick}>
      <Pencil aria-hidden="true" className="size-3.5!" />
      编辑
    </button>
  );
}

export function RefineStep({ categoryName, name, extraction, onBack, onSummary, onFact, onSeeds, onFinish }: RefineStepProps) {
  // One item is edited at a time; opening another drops the draft of the first.
  const [editing, setEditing] = useState<{ target: EditTarget; draft: string } | null>(null);
  const { summary, structuredFacts, searchSeeds, analysisAngles, missingContext } = extraction;

  const open = (target: EditTarget) => setEditing({ target, draft: target === "summary" ? summary : structuredFacts[target] });
  const setDraft = (draft: string) => setEditing((current) => (current ? { ...current, draft } : current));
  const cancel = () => setEditing(null);
  const confirm = () => {
    if (!editing) return;
    if (editing.target === "summary") onSummary(editedText(summary, editing.draft));
    else onFact(editing.target, editedText(structuredFacts[editing.target], editing.draft));
    setEditing(null);
  };

  return (
    <div className="space-y-10">
      <div className="flex items-center justify-between gap-3 text-sm">
        <button type="button" className={actionButton({ tone: "quiet" })} onClick={onBack}>
          <ArrowLeft aria-hidden="true" />
          返回修改
        </button>
        <span data-testid="profile-chip" className="max-w-[60%] truncate rounded-full border border-(--hairline) bg-white/70 px-3 py-1 text-(--ink-soft)">
          <span className="font-medium text-(--rust)">{categoryName}</span>
          <span className="mx-1.5 text-(--ink-mute)">·</span>
          {name.trim()}
        </span>
      </div>

      <StepHeading
        eyebrow="Step · 03 — Refine"
        lead="再校对"
        question="这样对吗？"
        lines={["AI 根据你的描述做了以下推断。每张卡片都可以点击编辑。", "这些会作为所有智能体的默认上下文。"]}
      />

      <div className={cn("grid gap-5", ENTER_LATE)}>
        <RefineCard
          number="01"
          title="一句话定位"
          english="Summary"
          aside={editing?.target !== "summary" && <EditButton label="编辑一句话定位" onClick={() => open("summary")} />}
        >
          {editing?.target === "summary" ? (
            <div className="space-y-3">
              <textarea
                autoFocus
                rows={3}
                aria-label="一句话定位"
                className={cn(textField, "resize-none leading-relaxed")}
                value={editing.draft}
                onChange={(event) => setDraft(event.target.value)}
              />
              <div className="flex justify-end gap-2">
                <button type="button" className={actionButton({ tone: "quiet" })} onClick={cancel}>
                  取消
                </button>
                <button type="button" className={actionButton({ tone: "outline" })} onClick={confirm}>
                  确认
                </button>
              </div>
            </div>
          ) : (
            <p className={cn("text-xl leading-relaxed whitespace-pre-wrap break-words text-(--ink)", SERIF_TEXT)}>{summary}</p>
          )}
        </RefineCard>

        <RefineCard number="02" title="结构化事实" english="Facts">
          <dl className="divide-y divide-(--hairline)">
            {FACTS.map(({ key, label }) => (
              <div key={key} className="flex items-start gap-4 py-3 first:pt-0 last:pb-0">
                <dt className="w-20 shrink-0 pt-1 text-xs font-medium tracking-wide text-(--ink-mute)">{label}</dt>
                <dd className="min-w-0 flex-1">
                  {editing?.target === key ? (
                    <div className="flex items-center gap-2">
                      <input
                        autoFocus
                        aria-label={label}
                        className={textField}
                        value={editing.draft}
                        onChange={(event) => setDraft(event.target.value)}
                        onKeyDown={(event) => {
                          if (event.nativeEvent.isComposing) return;
                          if (event.key === "Enter") {
                            event.preventDefault();
                            confirm();
                          } else if (event.key === "Escape") {
                            event.preventDefault();
                            cancel();
                          }
                        }}
                      />
                      <button type="button" aria-label="确认" className={actionButton({ tone: "quiet" })} onClick={confirm}>
                        <Check aria-hidden="true" />
                      </button>
                      <button type="button" aria-label="取消" className={actionButton({ tone: "quiet" })} onClick={cancel}>
                        <X aria-hidden="true" />
                      </button>
                    </div>
                  ) : (
                    <div className="flex items-start justify-between gap-3">
                      <p className="pt-0.5 text-[15px] leading-relaxed whitespace-pre-wrap break-words text-(--ink)">{structuredFacts[key]}</p>
                      <EditButton label={`编辑${label}`} onClick={() => open(key)} />
                    </div>
                  )}
                </dd>
              </div>
            ))}
          </dl>
        </RefineCard>

        <SeedsCard seeds={searchSeeds} onChange={onSeeds} />

        <RefineCard number="04" title="可分析的切入点" english="Analysis Angles" aside={`${analysisAngles.length} 个角度`}>
          <ol className="grid gap-3">
            {analysisAngles.map((angle, index) => (
              <li key={index} className="rounded-lg bg-white/60 px-4 py-3">
                <p className="text-[15px] font-medium break-words text-(--ink)">{angle.angle}</p>
                <p className="mt-1 text-sm leading-relaxed break-words text-(--ink-soft)">{angle.whyMatters}</p>
              </li>
            ))}
          </ol>
        </RefineCard>

        <RefineCard number="05" title="待补充的信息" english="Missing Context" aside={`${missingContext.length} 项`}>
          <ul className="grid gap-3">
            {missingContext.map((entry, index) => (
              <li key={index} className="flex items-start gap-3">
                <span className="flex w-24 shrink-0 pt-0.5">
                  <FillByBadge fillBy={entry.fillBy} />
                </span>
                <div className="min-w-0">
                  <p className="text-sm font-medium break-words text-(--ink)">{entry.field}</p>
                  <p className="text-sm leading-relaxed break-words text-(--ink-soft)">{entry.hint}</p>
                </div>
              </li>
            ))}
          </ul>
        </RefineCard>
      </div>

      <footer className="flex items-end justify-between gap-6 border-t border-(--hairline) pt-6">
        <p className="text-sm leading-relaxed text-(--ink-mute)">
          完成后可以在「我的运营画像」
          <br />
          随时修改。
        </p>
        <button type="button" className={actionButton()} onClick={onFinish}>
          完成设置，开始调研
          <ArrowRight aria-hidden="true" />
        </button>
      </footer>
    </div>
  );
}
