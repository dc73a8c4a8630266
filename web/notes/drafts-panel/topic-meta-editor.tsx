// The research context of a draft that is not published: why this topic, the angle, its keywords.
import { ChevronDown, ChevronRight, X } from "lucide-react";
import { useState } from "react";

import type { DraftMetadata } from "../../lib/xiaohongshu-api";
import { onEnterKey } from "../../ui/enter-key";
import { Input } from "../../ui/input";

export interface TopicMetaEditorProps {
  metadata: DraftMetadata;
  onChange: (metadata: DraftMetadata) => void;
  defaultExpanded?: boolean;
}

const hasTopicInfo = (metadata: DraftMetadata) =>
  Boolean(metadata.topic?.reason || metadata.topic?.source || metadata.rationale || (metadata.keywords?.length ?? 0) > 0);

const fieldClass = "w-full rounded-md border border-input bg-card px-3 py-2 text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring";

export function TopicMetaEditor({ metadata, onChange, defaultExpanded }: TopicMetaEditorProps) {
  const [expanded, setExpanded] = useState(() => defaultExpanded ?? hasTopicInfo(metadata));
  const [keywordInput, setKeywordInput] = useState("");
  const keywords = metadata.keywords ?? [];
  const source = metadata.topic?.source ?? "";

  const addKeyword = () => {
    const keyword = keywordInput.trim();
    setKeywordInput("");
    if (keyword && !keywords.includes(keyword)) onChange({ ...metadata, keywords: [...keywords, keyword] });
  };

  return (
    <section className="rounded-lg border bg-muted/30">
      <button type="button" aria-expanded={expanded} onClick={() => setExpanded(!expanded)} className="flex w-full items-center gap-1.5 px-3 py-2 text-sm font-medium">
        {expanded ? <ChevronDown className="size-4" /> : <ChevronRight className="size-4" />}
        选题信息
        {!expanded && hasTopicInfo(metadata) && (
          <span className="ml-auto truncate text-xs font-normal text-muted-foreground">
            已填写{source ? ` · ${source}` : ""}
          </span>
        )}
      </button>
      {expanded && (
        <div className="flex flex-col gap-3 px-3 pb-3 text-sm">
          {source && <p className="text-xs text-muted-foreground">来源：{source}</p>}
          <label className="flex flex-col gap-1">
            <span className="text-xs text-muted-foreground">选题理由（为什么做这个选题）</span>
            <textarea
              rows={2}
              className={fieldClass}
              value={metadata.topic?.reason ?? ""}
              onChange={(event) => onChange({ ...metadata, topic: { ...metadata.topic, reason: event.target.value } })}
            />
          </label>
          <label className="flex flex-col gap-1">
            <span className="text-xs text-muted-foreground">差异化切入点 / 爆款假设</span>
            <textarea rows={2} className={fieldClass} value={metadata.rationale ?? ""} onChange={(event) => onChange({ ...metadata, rationale: event.target.value })} />
          </label>
          <div className="flex flex-col gap-1">
            <span className="text-xs text-muted-foreground">选题关键词（独立于发布话题）</span>
            <div className="flex flex-wrap gap-1">
              {keywords.map((keyword) => (
                <span key={keyword} className="inline-flex items-center gap-1 rounded-full bg-secondary px-2 py-0.5 text-xs">
                  {keyword}
                  <button type="button" aria-label={`移除关键词 ${keyword}`} onClick={() => onChange({ ...metadata, keywords: keywords.filter((item) => item !== keyword) })}>
                    <X className="size-3" />
                  </button>
                </span>
              ))}
            </div>
            <Input
              aria-label="添加选题关键词"
              className="h-8"
              value={keywordInput}
              onChange={(event) => setKeywordInput(event.target.value)}
              onKeyDown={onEnterKey(addKeyword)}
              onBlur={addKeyword}
            />
          </div>
          <p className="text-xs text-muted-foreground">选题信息仅用于创作参考，不会随笔记发布；对标博主与笔记请在沉浸式工作台里管理。</p>
        </div>
      )}
    </section>
  );
}
