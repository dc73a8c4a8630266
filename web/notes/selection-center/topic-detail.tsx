// One topic opened from the list: back to the list, "开草稿", and for a stored topic the tabs of
// its detail, AI history and drafts. The parent gives it a key per topic, so another topic always
// opens on "详情".
import { cva } from "class-variance-authority";
import { ArrowLeft, FilePlus2 } from "lucide-react";
import { useState } from "react";

import { Button } from "../../ui/button";
import { ScrollArea } from "../../ui/scroll-area";
import type { TopicItem } from "../topics/topic-item";
import { TopicDraftsTab } from "./topic-drafts-tab";
import { TopicHistoryTab } from "./topic-history-tab";
import { TopicOverview } from "./topic-overview";
import { sourceBadge, sourceOrigin } from "./topic-labels";
import { useTopicDetail } from "./use-topic-detail";

type DetailTab = "detail" | "history" | "drafts";

const tabVariants = cva("cursor-pointer border-b-2 px-2 py-2 text-[13px] transition-colors", {
  variants: {
    active: {
      true: "border-[#3370FF] font-medium text-[#3370FF]",
      false: "border-transparent text-[#646A73] hover:text-[#1F2329]",
    },
  },
});

export interface TopicDetailViewProps {
  topic: TopicItem;
  creating: boolean;
  onBack: () => void;
  /** Given the topic as shown, with the analysis its source names when it had none. */
  onOpenDraft: (topic: TopicItem) => void;
}

export function TopicDetailView({ topic: listed, creating, onBack, onOpenDraft }: TopicDetailViewProps) {
  const { topic, detail, onNoteRefreshed } = useTopicDetail(listed);
  const [tab, setTab] = useState<DetailTab>("detail");
  const stored = topic.persistId !== undefined;
  const history = detail?.history ?? topic.history ?? [];
  const draftCount = detail ? detail.drafts.length : (topic.draftCount ?? 0);
  const origin = sourceOrigin(topic.source);
  const tabs: [DetailTab, string][] = [
    ["detail", "详情"],
    ["history", `AI 历史 ${history.length}`],
    ["drafts", `草稿 ${draftCount}`],
  ];

  return (
    <div className="flex min-h-0 flex-1 flex-col" data-slot="topic-detail">
      <div className="flex shrink-0 items-center gap-2 border-b border-[#DEE0E3] px-2 py-2">
        <Button variant="ghost" size="sm" onClick={onBack}>
          <ArrowLeft aria-hidden />
          返回
        </Button>
        <Button variant="info" size="sm" className="ml-auto" disabled={creating} onClick={() => onOpenDraft(topic)}>
          <FilePlus2 aria-hidden />
          {creating ? "创建中…" : "开草稿"}
        </Button>
      </div>
      <div className="flex shrink-0 flex-col gap-1 px-4 pt-3">
        <h2 className="text-base font-semibold leading-snug text-[#1F2329]">{topic.title || "（无标题选题）"}</h2>
        {topic.subtitle && <p className="text-[13px] text-[#646A73]">{topic.subtitle}</p>}
        <p className="flex items-center gap-1.5 text-[11px] text-[#8F959E]">
          <span className="rounded bg-[#F2F3F5] px-1.5 py-0.5 text-[#4E5969]">{sourceBadge(topic.source)}</span>
          {origin && <span>{origin}</span>}
        </p>
      </div>
      {stored && (
        <div role="tablist" aria-label="选题详情" className="flex shrink-0 gap-2 border-b border-[#DEE0E3] px-3">
          {tabs.map(([id, label]) => (
            <button key={id} type="button" role="tab" aria-selected={tab === id} className={tabVariants({ active: tab === id })} onClick={() => setTab(id)}>
              {label}
            </button>
          ))}
        </div>
      )}
      <ScrollArea className="flex-1 px-4 py-3">
        {tab === "detail" && <TopicOverview topic={topic} />}
        {tab === "history" && <TopicHistoryTab history={history} />}
        {tab === "drafts" && <TopicDraftsTab drafts={detail?.drafts ?? []} publishedNotes={detail?.publishedNotes ?? []} onNoteRefreshed={onNoteRefreshed} />}
      </ScrollArea>
    </div>
  );
}
