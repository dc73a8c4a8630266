// The library's side column: searching and collecting by keyword, and the author filter. It folds
// to a thin strip.
import { cva } from "class-variance-authority";
import { ChevronLeft, ChevronRight, Filter, PanelLeftClose, Search } from "lucide-react";
import { type FormEvent, memo, type ReactNode, useState } from "react";

import { Button } from "../../ui/button";
import { Input } from "../../ui/input";
import { CountChoice } from "./count-choice";
import { AUTHORS_PER_PAGE, type AuthorGroup, pageCount, pageOf } from "./library-rows";
import { COLLECT_RANGES, COLLECT_SORTS, COLLECT_TYPES, type CollectSettings, DEFAULT_COLLECT } from "./use-search-collect";

export type SidebarTab = "collect" | "filter";

const tabLook = cva("flex-1 cursor-pointer border-b-2 px-2 pb-2 pt-1 text-sm transition-colors", {
  variants: { active: { true: "border-primary font-semibold text-primary", false: "border-transparent text-muted-foreground hover:text-foreground" } },
});

const authorLook = "flex w-full cursor-pointer items-center justify-between gap-2 rounded-md border px-2.5 py-1.5 text-left text-xs transition-colors";
const AUTHOR_ON = `${authorLook} border-primary bg-primary/10 text-primary`;
const AUTHOR_OFF = `${authorLook} border-transparent hover:bg-accent`;

const selectLook = "h-8 w-full rounded-md border border-input bg-card px-1 text-xs";

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1 text-xs text-muted-foreground">
      {label}
      {children}
    </label>
  );
}

export interface CollectFormProps {
  running: boolean;
  status: string;
  onStart: (keyword: string, settings: CollectSettings) => void;
}

const CollectForm = memo(function CollectForm({ running, status, onStart }: CollectFormProps) {
  const [keyword, setKeyword] = useState("");
  const [settings, setSettings] = useState<CollectSettings>(DEFAULT_COLLECT);
  const set = <K extends keyof CollectSettings>(key: K, value: CollectSettings[K]) => setSettings((now) => ({ ...now, [key]: value }));
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onStart(keyword, settings);
  };
  return (
    <form onSubmit={submit} aria-label="搜索采集" className="flex flex-col gap-3 p-4">
      <p className="text-xs leading-relaxed text-muted-foreground">按关键词从小红书搜索并采集笔记详情,结果自动存入爆款库。</p>
      <div className="relative">
        <Search className="pointer-events-none absolute left-2.5 top-1/2 size-4 -translate-y-1/2 text-muted-foreground" aria-hidden />
        <Input aria-label="关键词" placeholder="输入关键词, 如 露营装备" value={keyword} onChange={(event) => setKeyword(event.target.value)} className="h-9 pl-8" />
      </div>
      <div className="grid grid-cols-[1.4fr_1fr_1.1fr] gap-1.5">
        <Field label="排序">
          <select aria-label="排序" className={selectLook} value={settings.sort} onChange={(event) => set("sort", event.target.value as CollectSettings["sort"])}>
            {COLLECT_SORTS.map((option) => (
              <option key={option}>{option}</option>
            ))}
          </select>
        </Field>
        <Field label="类型">
          <select aria-label="类型" className={selectLook} value={settings.type} onChange={(event) => set("type", event.target.value as CollectSettings["type"])}>
            {COLLECT_TYPES.map((option) => (
              <option key={option}>{option}</option>
            ))}
          </select>
        </Field>
        <Field label="时间">
          <select aria-label="时间" className={selectLook} value={settings.timeRange} onChange={(event) => set("timeRange", event.target.value as CollectSettings["timeRange"])}>
            {COLLECT_RANGES.map((option) => (
              <option key={option}>{option}</option>
            ))}
          </select>
        </Field>
      </div>
      <CountChoice label="采集数量" presets={[10, 20, 30]} value={settings.count} min={1} max={150} onChange={(value) => set("count", value)} />
      <CountChoice label="每篇评论" presets={[0, 10, 20]} value={settings.maxComments} min={0} onChange={(value) => set("maxComments", value)} />
      <Button type="submit" size="sm" disabled={running || keyword.trim() === ""}>
        {running ? "采集中…" : "开始采集"}
      </Button>
      {status && (
        <p role="status" aria-live="polite" className="break-all text-xs text-muted-foreground">
          {status}
        </p>
      )}
    </form>
  );
});

export interface AuthorFilterProps {
  groups: readonly AuthorGroup[];
  total: number;
  chosen: ReadonlySet<string>;
  search: string;
  page: number;
  onSearch: (search: string) => void;
  onPage: (page: number) => void;
  onToggle: (key: string) => void;
  onClear: () => void;
}

const AuthorFilter = memo(function AuthorFilter({ groups, total, chosen, search, page, onSearch, onPage, onToggle, onClear }: AuthorFilterProps) {
  const pages = pageCount(groups.length, AUTHORS_PER_PAGE);
  const shown = pageOf(groups, page, AUTHORS_PER_PAGE);
  const current = Math.min(Math.max(1, page), pages);
  return (
    <section aria-label="博主筛选" className="flex flex-col gap-2 p-4">
      <div className="flex items-center justify-between text-xs">
        <span className="font-medium text-foreground">博主 · {total} 位</span>
        {chosen.size > 0 && (
          <button type="button" onClick={onClear} className="cursor-pointer text-primary hover:underline">
            清空 ({chosen.size})
          </button>
        )}
      </div>
      <Input aria-label="搜博主名" placeholder="搜博主名..." value={search} onChange={(event) => onSearch(event.target.value)} className="h-8 text-xs" />
      {shown.length === 0 ? (
        <p className="py-4 text-center text-xs text-muted-foreground">暂无博主</p>
      ) : (
        <ul aria-label="博主列表" className="flex flex-col gap-1">
          {shown.map((group) => {
            const on = chosen.has(group.authorId);
            return (
              <li key={group.authorId}>
                <button
                  type="button"
                  aria-pressed={on}
                  onClick={() => onToggle(group.authorId)}
                  className={on ? AUTHOR_ON : AUTHOR_OFF}
                >
                  <span className="truncate">{group.author}</span>
                  <span className="shrink-0 tabular-nums text-muted-foreground">{group.count}</span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
      {pages > 1 && (
        <div className="flex items-center justify-between text-xs text-muted-foreground">
          <button type="button" aria-label="上一页博主" disabled={current <= 1} onClick={() => onPage(current - 1)} className="cursor-pointer rounded p-1 hover:bg-accent disabled:opacity-40">
            <ChevronLeft className="size-3.5" aria-hidden />
          </button>
          <span aria-label="博主分页">
            {current} / {pages}
          </span>
          <button type="button" aria-label="下一页博主" disabled={current >= pages} onClick={() => onPage(current + 1)} className="cursor-pointer rounded p-1 hover:bg-accent disabled:opacity-40">
            <ChevronRight className="size-3.5" aria-hidden />
          </button>
        </div>
      )}
    </section>
  );
});

export interface LibrarySidebarProps {
  folded: boolean;
  onFold: (folded: boolean) => void;
  tab: SidebarTab;
  onTab: (tab: SidebarTab) => void;
  collect: CollectFormProps;
  authors: AuthorFilterProps;
}

export const LibrarySidebar = memo(function LibrarySidebar({ folded, onFold, tab, onTab, collect, authors }: LibrarySidebarProps) {
  // The form is built the first time its tab shows, and then kept.
  const [collectShown, setCollectShown] = useState(tab === "collect");
  if (tab === "collect" && !collectShown) setCollectShown(true);
  if (folded) {
    return (
      <aside aria-label="筛选侧栏" className="flex w-10 shrink-0 flex-col items-center gap-2 border-r bg-card py-3">
        <button type="button" aria-label="展开筛选" title="展开筛选" onClick={() => onFold(false)} className="cursor-pointer rounded p-1.5 text-muted-foreground hover:bg-accent">
          <Filter className="size-4" aria-hidden />
        </button>
        <span className="text-[10px] tracking-widest text-muted-foreground [writing-mode:vertical-rl]">Filters</span>
      </aside>
    );
  }
  return (
    <aside aria-label="筛选侧栏" className="flex w-72 shrink-0 flex-col border-r bg-card [contain:layout_paint]">
      <div className="flex items-end gap-1 border-b px-3 pt-3">
        <div role="tablist" aria-label="侧栏" className="flex flex-1">
          <button type="button" role="tab" aria-selected={tab === "collect"} className={tabLook({ active: tab === "collect" })} onClick={() => onTab("collect")}>
            搜索采集
          </button>
          <button type="button" role="tab" aria-selected={tab === "filter"} className={tabLook({ active: tab === "filter" })} onClick={() => onTab("filter")}>
            筛选
          </button>
        </div>
        <button type="button" aria-label="收起筛选" title="收起筛选" onClick={() => onFold(true)} className="mb-1.5 cursor-pointer rounded p-1 text-muted-foreground hover:bg-accent">
          <PanelLeftClose className="size-4" aria-hidden />
        </button>
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto">
        {/* Both stay mounted once shown, so that a typed keyword survives a look at the filter. */}
        <div hidden={tab !== "collect"}>{collectShown && <CollectForm {...collect} />}</div>
        <div hidden={tab !== "filter"}>
          <AuthorFilter {...authors} />
        </div>
      </div>
    </aside>
  );
});
