// "关键词重叠": the keywords the bloggers share and those each has alone.
import { bloggerColor } from "./radar";
import { hasOverlapData, type KeywordOverlap } from "./keyword-overlap";

const UNIQUE_SHOWN = 8;

const chip = "rounded bg-muted px-1.5 py-0.5 text-[11px]";

export function KeywordOverlapPanel({ overlap }: { overlap: KeywordOverlap }) {
  if (!hasOverlapData(overlap)) return <p className="py-6 text-center text-xs text-muted-foreground">暂无关键词关联数据</p>;
  return (
    <div className="flex flex-col gap-3 text-xs">
      {overlap.shared.length > 0 && (
        <div className="flex flex-col gap-1.5">
          <h4 className="font-medium text-danger">共争词 ({overlap.shared.length})</h4>
          <ul aria-label="共争词" className="flex flex-wrap gap-1">
            {overlap.shared.map(({ keyword, nicknames }) => (
              <li key={keyword} className={chip} title={nicknames.join("、")}>
                {keyword}
                <span className="ml-1 text-muted-foreground">×{nicknames.length}</span>
              </li>
            ))}
          </ul>
        </div>
      )}
      {overlap.unique.map((entry, index) => {
        if (entry.keywords.length === 0) return null;
        const rest = entry.keywords.length - UNIQUE_SHOWN;
        return (
          <div key={entry.userId} className="flex flex-col gap-1.5">
            <h4 className="flex items-center gap-1.5 font-medium">
              <span aria-hidden className="size-2 rounded-full" style={{ backgroundColor: bloggerColor(index) }} />
              <span className="truncate">{entry.nickname}</span>
              <span className="shrink-0 text-muted-foreground">独占 ({entry.keywords.length})</span>
            </h4>
            <ul aria-label={`${entry.nickname} 独占`} className="flex flex-wrap gap-1">
              {entry.keywords.slice(0, UNIQUE_SHOWN).map((keyword) => (
                <li key={keyword} className={chip}>
                  {keyword}
                </li>
              ))}
              {rest > 0 && <li className="px-1 py-0.5 text-[11px] text-muted-foreground">+{rest}</li>}
            </ul>
          </div>
        );
      })}
    </div>
  );
}
