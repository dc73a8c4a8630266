// The table's paging: first, previous, "{page} / {pages}", next, last.
import { ChevronLeft, ChevronRight } from "lucide-react";

const look = "inline-flex h-7 cursor-pointer items-center gap-0.5 rounded-md px-2 text-xs text-muted-foreground transition-colors hover:bg-accent hover:text-foreground disabled:cursor-not-allowed disabled:opacity-40";

export function Pager({ page, pages, onPage }: { page: number; pages: number; onPage: (page: number) => void }) {
  return (
    <nav aria-label="分页" className="flex shrink-0 items-center justify-center gap-1 border-t bg-card px-6 py-2">
      <button type="button" className={look} disabled={page <= 1} onClick={() => onPage(1)}>
        « 首页
      </button>
      <button type="button" aria-label="上一页" className={look} disabled={page <= 1} onClick={() => onPage(page - 1)}>
        <ChevronLeft className="size-3.5" aria-hidden />
      </button>
      <span aria-label="页码" className="px-2 text-xs tabular-nums">
        {page} / {pages}
      </span>
      <button type="button" aria-label="下一页" className={look} disabled={page >= pages} onClick={() => onPage(page + 1)}>
        <ChevronRight className="size-3.5" aria-hidden />
      </button>
      <button type="button" className={look} disabled={page >= pages} onClick={() => onPage(pages)}>
        末页 »
      </button>
    </nav>
  );
}
