// Every suggestion word of the shown keyword, coloured by the kind of need it speaks of; folded
// until asked for, and copied as a whole one word per line.
import { ChevronDown, ChevronUp, Copy } from "lucide-react";
import { useMemo, useState } from "react";

import { toast } from "../../lib/dialogs";
import type { KeywordSuggestion } from "../../lib/xiaohongshu-api";
import { copyText } from "../../messages";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { CATEGORY_LABELS, CATEGORY_ORDER, type SuggestionCategory, suggestionCategory } from "./suggestion-category";

const CATEGORY_COLOURS: Record<SuggestionCategory, string> = {
  product: "border-slate-200 bg-slate-50 text-slate-700",
  audience: "border-violet-200 bg-violet-50 text-violet-700",
  problem: "border-rose-200 bg-rose-50 text-rose-700",
  scenario: "border-teal-200 bg-teal-50 text-teal-700",
  asset: "border-amber-200 bg-amber-50 text-amber-700",
};

export function WordList({ rows }: { rows: readonly KeywordSuggestion[] }) {
  const [open, setOpen] = useState(false);
  const words = useMemo(() => rows.map((row) => row.suggestion), [rows]);

  const copyAll = async () => {
    if (await copyText(words.join("\n"))) toast.success(`已复制 ${words.length} 个词到剪贴板`);
    else toast.error("复制失败，请手动选择复制");
  };

  if (words.length === 0) return null;
  return (
    <section aria-label="全部需求词" className="flex flex-col gap-3 rounded-xl border bg-card p-5 shadow-sm">
      <header className="flex flex-wrap items-center gap-3">
        <h3 className="text-base font-semibold">全部需求词 ({words.length})</h3>
        <ul aria-label="分类" className="flex flex-wrap gap-1.5">
          {CATEGORY_ORDER.map((category) => (
            <li key={category} className={cn("rounded border px-1.5 py-0.5 text-[11px]", CATEGORY_COLOURS[category])}>
              {CATEGORY_LABELS[category]}
            </li>
          ))}
        </ul>
        <span className="flex-1" />
        <Button size="sm" variant="outline" onClick={() => void copyAll()}>
          <Copy aria-hidden />
          复制全部
        </Button>
        <Button size="sm" variant="ghost" aria-expanded={open} onClick={() => setOpen((value) => !value)}>
          {open ? <ChevronUp aria-hidden /> : <ChevronDown aria-hidden />}
          {open ? "收起" : "展开"}
        </Button>
      </header>
      {open && (
        <ul aria-label="需求词" className="flex flex-wrap gap-1.5">
          {rows.map((row, index) => {
            const category = suggestionCategory(row.suggestion);
            return (
              <li key={`${row.suggestion}-${index}`} data-category={category} className={cn("rounded border px-2 py-0.5 text-xs", CATEGORY_COLOURS[category])}>
                {row.suggestion}
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
