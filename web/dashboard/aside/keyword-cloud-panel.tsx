// "关键词需求云": the parent keywords in bold with their child words sized and shaded by heat.
import { useEffect, useState } from "react";

import { selectParentKeywords, useResearchCycleStore } from "../../research";
import { Card } from "../../ui/card";
import {
  CATEGORIES,
  childStyle,
  cloudCounts,
  cloudFromCycle,
  cloudFromService,
  dedupeCloud,
  parentStyle,
  presentCategories,
  SHOWN_CHILDREN,
  type CloudEntry,
} from "./keyword-cloud";

const EMPTY_TEXT = "还没采集关键词需求。去「调研 → 关键词需求」采集后,这里展示赛道关键词云。";

// The research cycle's keywords when it holds any; otherwise the service's collections, once.
function useCloudEntries(): { entries: CloudEntry[]; loading: boolean } {
  const parents = useResearchCycleStore(selectParentKeywords);
  const fromCycle = parents.length > 0;
  const [fromService, setFromService] = useState<CloudEntry[] | null>(null);

  useEffect(() => {
    if (fromCycle) return;
    let current = true;
    cloudFromService().then(
      (entries) => current && setFromService(entries),
      () => current && setFromService([]),
    );
    return () => {
      current = false;
    };
  }, [fromCycle]);

  if (fromCycle) return { entries: dedupeCloud(cloudFromCycle(parents)), loading: false };
  return { entries: dedupeCloud(fromService ?? []), loading: fromService === null };
}

export function KeywordCloudPanel() {
  const { entries, loading } = useCloudEntries();
  let body;
  if (loading) body = <p className="py-6 text-center text-xs text-muted-foreground">正在从后端加载关键词...</p>;
  else if (entries.length === 0) body = <p className="py-6 text-center text-xs leading-relaxed text-muted-foreground">{EMPTY_TEXT}</p>;
  else {
    body = (
      <>
        <ul aria-label="分类" className="flex flex-wrap gap-2">
          {presentCategories(entries).map((category) => (
            <li key={category} className="flex items-center gap-1 text-[11px] text-muted-foreground">
              <span aria-hidden className="size-2 rounded-full" style={{ background: parentStyle(category).color }} />
              {CATEGORIES[category].label}
            </li>
          ))}
        </ul>
        <ul aria-label="关键词云" className="flex flex-wrap items-baseline gap-x-3 gap-y-2 leading-relaxed">
          {entries.map((entry) => (
            <li key={entry.parentKeyword} className="flex flex-wrap items-baseline gap-x-1.5">
              <span
                className="text-[13px] font-bold underline decoration-[3px] underline-offset-4"
                style={parentStyle(entry.category)}
              >
                {entry.parentKeyword}
              </span>
              {entry.childKeywords.slice(0, SHOWN_CHILDREN).map((child) => (
                <span key={child.word} data-volume={child.searchVolume} style={childStyle(entry.category, child.searchVolume)}>
                  {child.word}
                </span>
              ))}
            </li>
          ))}
        </ul>
        <p className="text-[11px] text-muted-foreground">母词加粗加大,子词大小/深浅映射搜索热度</p>
      </>
    );
  }
  return (
    <Card role="region" aria-label="关键词需求云" className="flex flex-col gap-3 p-4">
      <header className="flex items-baseline justify-between gap-2">
        <div>
          <h2 className="text-sm font-semibold">关键词需求云</h2>
          <p className="text-[10px] uppercase tracking-wider text-muted-foreground">Keyword Tag Cloud</p>
        </div>
        {!loading && entries.length > 0 && <span className="text-xs text-muted-foreground">{cloudCounts(entries)}</span>}
      </header>
      {body}
    </Card>
  );
}
