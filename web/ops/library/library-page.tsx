// "爆款库" (/ops/library): every enriched note the data service collected, filtered by time, type
// and author and sorted by engagement; collecting by keyword with live rows, adding one note by
// its link, enriching and removing notes, and handing notes on to an agent or into a draft.
import { cva } from "class-variance-authority";
import { Link2, RefreshCw } from "lucide-react";
import { useCallback, useMemo, useRef, useState } from "react";
import { useNavigate } from "react-router";

import { handNoteToAgent } from "../../chat";
import { confirmDialog, toast } from "../../lib/dialogs";
import { errorText } from "../../lib/error-text";
import { toggledKey } from "../../lib/set-change";
import { enrichSingle, type TrendingItem } from "../../lib/xiaohongshu-api";
import { AddBenchmarkToDraftDialog, type BenchmarkItem } from "../../notes";
import type { SinkOutcome } from "../../notes";
import { startDraftAnalysis } from "../../notes";
import { NoteDetailModal } from "../../notes";
import { AgentPickerDialog } from "../../roles";
import { useOpenRoleManagement } from "../../roles";
import type { RoleId } from "../../domain/agent-role";
import { useMainContext } from "../../domain/main-context";
import { Button } from "../../ui/button";
import { Spinner } from "../../ui/spinner";
import { AddLinkDialog } from "./add-link-dialog";
import { analysisRequest, analysisToast, batchLabel, noteBenchmark, singleNoteLabel } from "./hand-off";
import { CollectProgress } from "./collect-progress";
import { deleteNote, deleteNotes, envelopeOk, libraryNoteId } from "./library-actions";
import {
  authorGroups,
  authorKey,
  authorPageOf,
  type LibraryFilter,
  type LibrarySort,
  pageCount,
  pageOf,
  ROWS_PER_PAGE,
  searchAuthors,
  sharedTags,
  type TimeRange,
  type TypeFilter,
  visibleNotes,
} from "./library-rows";
import { LibrarySidebar, type SidebarTab } from "./library-sidebar";
import { LibraryTable, type RowActions } from "./library-table";
import { SelectionBar } from "./selection-bar";
import { Pager } from "./pager";
import { withHydratedImages } from "./hydrate-images";
import { useLibrary } from "./use-library";
import { usePageTimers } from "./use-page-timers";
import { type CollectSettings, useSearchCollect } from "./use-search-collect";

const SORTS: { value: LibrarySort; label: string }[] = [
  { value: "likes", label: "点赞最多" },
  { value: "collects", label: "收藏最多" },
  { value: "comments", label: "评论最多" },
  { value: "recent", label: "最新发布" },
];
const RANGES: TimeRange[] = ["7d", "30d", "90d", "all"];
const TYPES: { value: TypeFilter; label: string }[] = [
  { value: "all", label: "全部" },
  { value: "image", label: "图文" },
  { value: "video", label: "视频" },
];

const ENRICH_RELOADS_MS = [1000, 4000] as const;
const POLL_EVERY_MS = 3000;
const POLL_TIMES = 10;

// A chip takes its new colours at once: a fade would restyle and repaint the toolbar in every
// frame of it, the first frame of the new rows among them.
const chip = cva("cursor-pointer rounded-md px-2.5 py-1 text-xs", {
  variants: { active: { true: "bg-primary text-primary-foreground", false: "text-muted-foreground hover:bg-accent hover:text-foreground" } },
});

const INITIAL_FILTER: LibraryFilter = { range: "30d", type: "all", authors: new Set(), sort: "likes" };

type DraftDialog = { items: BenchmarkItem[]; label: string; mode: "sweep" | "analyze" } | null;

const deleteQuestion = (note: TrendingItem) => confirmDialog(`从爆款库移除《${note.title}》？`, { title: "从爆款库移除", confirmText: "移除", variant: "danger" });

export function LibraryPage() {
  const { agents, createImage, setCurrentImageId, setPendingNoteRef } = useMainContext();
  const navigate = useNavigate();
  const openRoleManagement = useOpenRoleManagement();
  const later = usePageTimers();
  const library = useLibrary();
  const { notes, reload, drop } = library;
  const collect = useSearchCollect(reload, later);

  const [filter, setFilterState] = useState<LibraryFilter>(INITIAL_FILTER);
  const [page, setPage] = useState(1);
  const [authorSearch, setAuthorSearch] = useState("");
  const [authorPage, setAuthorPage] = useState(1);
  const [sidebarTab, setSidebarTab] = useState<SidebarTab>("filter");
  const [folded, setFolded] = useState(false);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [enriching, setEnriching] = useState<ReadonlySet<string>>(new Set());
  const [deleting, setDeleting] = useState(false);
  const [addingLink, setAddingLink] = useState(false);
  const [awaitedNoteId, setAwaitedNoteId] = useState<string | null>(null);
  const [opened, setOpened] = useState<TrendingItem | null>(null);
  const [handOff, setHandOff] = useState<TrendingItem | null>(null);
  const [draftDialog, setDraftDialog] = useState<DraftDialog>(null);
  const agentsReady = agents.length > 0;

  // Any change of the filter or the sort goes back to the first page.
  const setFilter = useCallback((change: Partial<LibraryFilter>) => {
    setFilterState((now) => ({ ...now, ...change }));
    setPage(1);
  }, []);

  const visible = useMemo(() => visibleNotes(notes, filter, Date.now()), [notes, filter]);
  const groups = useMemo(() => authorGroups(notes), [notes]);
  const foundAuthors = useMemo(() => searchAuthors(groups, authorSearch), [groups, authorSearch]);
  const pages = pageCount(visible.length, ROWS_PER_PAGE);
  const shownPage = Math.min(page, pages);
  const rows = useMemo(() => pageOf(visible, shownPage, ROWS_PER_PAGE), [visible, shownPage]);
  const selectedNotes = useMemo(() => notes.filter((note) => selected.has(note.id)), [notes, selected]);
  const tags = useMemo(() => sharedTags(selectedNotes), [selectedNotes]);
  const allSelected = rows.length > 0 && rows.every((note) => selected.has(note.id));
  // The header box selects or clears the rows of the page shown; a choice made on another page or
  // under another filter stays.
  const toggleAllVisible = () =>
    setSelected((now) => {
      const next = new Set(now);
      for (const note of rows) {
        if (allSelected) next.delete(note.id);
        else next.add(note.id);
      }
      return next;
    });

  const toggleAuthor = useCallback(
    (key: string) => {
      setFilter({ authors: toggledKey(filter.authors, key) });
    },
    [filter.authors, setFilter],
  );

  const forget = useCallback(
    (ids: ReadonlySet<string>) => {
      drop(ids);
      setSelected((now) => new Set([...now].filter((id) => !ids.has(id))));
    },
    [drop],
  );

  const enrich = useCallback(
    async (note: TrendingItem) => {
      const unmark = () =>
        setEnriching((now) => {
          const next = new Set(now);
          next.delete(note.id);
          return next;
        });
      setEnriching((now) => new Set(now).add(note.id));
      try {
        const answer = await enrichSingle(libraryNoteId(note));
        if (!envelopeOk(answer)) throw new Error(answer.message || "补全失败");
      } catch (failure) {
        toast.error(`补全失败: ${errorText(failure)}`);
        unmark();
        return;
      }
      later(ENRICH_RELOADS_MS[0], () => void reload());
      later(ENRICH_RELOADS_MS[1], () => {
        void reload();
        unmark();
      });
    },
    [later, reload],
  );

  const removeOne = useCallback(
    async (note: TrendingItem) => {
      if (!(await deleteQuestion(note))) return;
      if (await deleteNote(note)) forget(new Set([note.id]));
      else toast.error("删除失败");
    },
    [forget],
  );

  const replicate = useCallback(async (note: TrendingItem) => {
    const withImages = await withHydratedImages(note);
    setHandOff(withImages);
  }, []);

  const chooseAgent = useCallback(
    (roleId: RoleId) => {
      const agent = agents.find((item) => String(item.id) === String(roleId));
      const note = handOff;
      setHandOff(null);
      if (!agent || !note) return;
      void handNoteToAgent(note, agent, { createImage, setPendingNoteRef, setCurrentImageId, navigate }, "LibraryPage", { imagesFetched: true });
    },
    [agents, handOff, createImage, setPendingNoteRef, setCurrentImageId, navigate],
  );

  const actions = useMemo<RowActions>(
    () => ({
      onOpen: setOpened,
      onToggle: (note) => setSelected((now) => toggledKey(now, note.id)),
      onAuthor: (note) => {
        const key = authorKey(note);
        setFilter({ authors: new Set([key]) });
        setAuthorSearch("");
        setAuthorPage(authorPageOf(groups, key));
        setSidebarTab("filter");
        setFolded(false);
      },
      onEnrich: (note) => void enrich(note),
      onReplicate: (note) => void replicate(note),
      onAddToDraft: (note) => setDraftDialog({ items: [noteBenchmark(note)], label: singleNoteLabel(note), mode: "sweep" }),
      onDelete: (note) => void removeOne(note),
    }),
    [enrich, groups, removeOne, replicate, setFilter],
  );

  const startCollect = collect.start;
  const collectForm = useMemo(
    () => ({ running: collect.running, status: collect.status, onStart: (keyword: string, settings: CollectSettings) => void startCollect(keyword, settings) }),
    [collect.running, collect.status, startCollect],
  );
  const searchAuthorsFor = useCallback((search: string) => {
    setAuthorSearch(search);
    setAuthorPage(1);
  }, []);
  const clearAuthors = useCallback(() => setFilter({ authors: new Set() }), [setFilter]);
  const authorFilter = useMemo(
    () => ({
      groups: foundAuthors,
      total: groups.length,
      chosen: filter.authors,
      search: authorSearch,
      page: authorPage,
      onSearch: searchAuthorsFor,
      onPage: setAuthorPage,
      onToggle: toggleAuthor,
      onClear: clearAuthors,
    }),
    [foundAuthors, groups.length, filter.authors, authorSearch, authorPage, searchAuthorsFor, toggleAuthor, clearAuthors],
  );

  const deleteSelected = async () => {
    const chosen = selectedNotes;
    if (chosen.length === 0 || deleting) return;
    if (!(await confirmDialog(`确认删除选中的 ${chosen.length} 条笔记？`, { title: "批量删除", confirmText: "删除", variant: "danger" }))) return;
    setDeleting(true);
    const outcome = await deleteNotes(chosen);
    setDeleting(false);
    forget(new Set(outcome.deleted));
    toast.success(`已删除 ${outcome.deleted.length} 条`);
    if (outcome.failed.length > 0) toast.error(`${outcome.failed.length} 条删除失败, 仍保留在已选中`);
  };

  const openBatch = (mode: "sweep" | "analyze") => setDraftDialog({ items: selectedNotes.map(noteBenchmark), label: batchLabel(selectedNotes.length), mode });

  const analysed = (outcome: SinkOutcome) => {
    setDraftDialog(null);
    setSelected(new Set());
    startDraftAnalysis(outcome, analysisRequest(outcome.bloggerIds.length, outcome.noteIds.length));
    navigate("/chat");
    toast.success(analysisToast(outcome));
  };

  // A note added by link joins the library in the background: look for it a few times.
  // A newer add takes over: the older one's next look is cancelled, not just ignored.
  const pollingFor = useRef(0);
  const cancelPoll = useRef<() => void>(() => {});
  const awaitNote = (noteId: string | null) => {
    setAddingLink(false);
    toast.success("已提交, 正在抓取笔记详情…");
    cancelPoll.current();
    const run = ++pollingFor.current;
    if (!noteId) {
      setAwaitedNoteId(null);
      void reload();
      return;
    }
    setAwaitedNoteId(noteId);
    const poll = (made: number) => {
      cancelPoll.current = later(POLL_EVERY_MS, async () => {
        const found = await reload();
        if (run !== pollingFor.current) return;
        if (found?.some((note) => libraryNoteId(note) === noteId) || made + 1 >= POLL_TIMES) setAwaitedNoteId(null);
        else poll(made + 1);
      });
    };
    poll(0);
  };

  const clearFilter = () => {
    setFilter({ range: "all", type: "all", authors: new Set() });
    setAuthorSearch("");
  };

  const empty = (
    <div className="flex flex-col items-center gap-2 py-16 text-center">
      <span className="text-xs font-semibold tracking-widest text-muted-foreground">§ Awaiting harvest</span>
      {notes.length === 0 ? (
        <>
          <p className="text-sm text-muted-foreground">爆款库还是空的, 先按关键词搜一批笔记进来</p>
          <Button
            variant="link"
            onClick={() => {
              setFolded(false);
              setSidebarTab("collect");
            }}
          >
            搜索采集 →
          </Button>
        </>
      ) : (
        <>
          <p className="text-sm text-muted-foreground">当前筛选下没有笔记</p>
          <Button variant="link" onClick={clearFilter}>
            清空筛选
          </Button>
        </>
      )}
    </div>
  );

  return (
    <div className="flex h-full min-h-0 bg-background">
      <LibrarySidebar folded={folded} onFold={setFolded} tab={sidebarTab} onTab={setSidebarTab} collect={collectForm} authors={authorFilter} />
      <div className="flex min-w-0 flex-1 flex-col">
        <header className="flex shrink-0 items-end justify-between gap-4 border-b bg-card px-6 pb-3 pt-4 [contain:layout_paint]">
          <div className="min-w-0">
            <p className="text-[11px] font-semibold tracking-widest text-muted-foreground">§ Operations · Viral Library</p>
            <div className="flex items-baseline gap-3">
              <h1 className="text-xl font-semibold">爆款库</h1>
              <span aria-label="笔记数" className="text-sm tabular-nums text-muted-foreground">
                {visible.length} / {notes.length}
              </span>
            </div>
            <p className="text-xs text-muted-foreground">所有采集的图文笔记 · 筛选 → 看懂 → 一键拆解到草稿箱</p>
          </div>
          <div className="flex items-center gap-2">
            <Button variant="outline" size="sm" onClick={() => void reload({ shown: true })} aria-label="刷新">
              <RefreshCw aria-hidden />
              刷新
            </Button>
            <Button size="sm" onClick={() => setAddingLink(true)} title="通过链接添加一条笔记到爆款库">
              <Link2 aria-hidden />
              链接添加
            </Button>
          </div>
        </header>

        <div role="toolbar" aria-label="排序与筛选" className="flex shrink-0 flex-wrap items-center gap-4 border-b bg-card px-6 py-2 [contain:layout_paint]">
          <div className="flex items-center gap-1" role="group" aria-label="排序">
            {SORTS.map((sort) => (
              <button key={sort.value} type="button" aria-pressed={filter.sort === sort.value} className={chip({ active: filter.sort === sort.value })} onClick={() => setFilter({ sort: sort.value })}>
                {sort.label}
              </button>
            ))}
          </div>
          <div className="flex items-center gap-1" role="group" aria-label="时间">
            {RANGES.map((range) => (
              <button key={range} type="button" aria-pressed={filter.range === range} className={chip({ active: filter.range === range })} onClick={() => setFilter({ range })}>
                {range}
              </button>
            ))}
          </div>
          <div className="flex items-center gap-1" role="group" aria-label="类型">
            {TYPES.map((type) => (
              <button key={type.value} type="button" aria-pressed={filter.type === type.value} className={chip({ active: filter.type === type.value })} onClick={() => setFilter({ type: type.value })}>
                {type.label}
              </button>
            ))}
          </div>
        </div>

        {collect.running && <CollectProgress live={collect.live} requested={collect.requested} status={collect.status} onStop={() => void collect.stop()} />}
        {selectedNotes.length > 0 && (
          <SelectionBar
            count={selectedNotes.length}
            tags={tags}
            agentsReady={agentsReady}
            deleting={deleting}
            onClear={() => setSelected(new Set())}
            onDelete={() => void deleteSelected()}
            onSink={() => openBatch("sweep")}
            onAnalyse={() => openBatch("analyze")}
          />
        )}

        {/* Contained: a new page of rows lays out only what is inside. */}
        <div className="min-h-0 flex-1 overflow-y-auto [contain:strict]">
          {library.load.state === "failed" ? (
            <div role="alert" className="flex flex-col items-center gap-3 py-16 text-center">
              <p className="text-sm text-danger">content_library 读取失败 · 检查 MCP 服务</p>
              <p className="max-w-md text-xs text-muted-foreground">{library.load.message}</p>
              <Button variant="outline" size="sm" onClick={() => void reload({ shown: true })}>
                重试
              </Button>
            </div>
          ) : library.load.state === "loading" && notes.length === 0 ? (
            <div className="flex justify-center py-16">
              <Spinner size="lg" />
            </div>
          ) : (
            <LibraryTable
              rows={rows}
              live={collect.live.rows}
              selected={selected}
              enriching={enriching}
              highlightedNoteId={awaitedNoteId}
              agentsReady={agentsReady}
              allSelected={allSelected}
              onToggleAll={toggleAllVisible}
              actions={actions}
              empty={empty}
            />
          )}
        </div>
        {visible.length > ROWS_PER_PAGE && <Pager page={shownPage} pages={pages} onPage={setPage} />}
      </div>

      {addingLink && <AddLinkDialog onClose={() => setAddingLink(false)} onAdded={awaitNote} />}
      {opened && (
        <NoteDetailModal
          note={notes.find((note) => note.id === opened.id) ?? opened}
          enriching={enriching.has(opened.id)}
          agentsReady={agentsReady}
          onClose={() => setOpened(null)}
          onReplicate={(note) => {
            setOpened(null);
            void replicate(note);
          }}
          onEnrich={(note) => void enrich(note)}
          onDelete={(note) => {
            setOpened(null);
            void removeOne(note);
          }}
        />
      )}
      <AgentPickerDialog isOpen={handOff !== null} agents={agents} onClose={() => setHandOff(null)} onSelect={chooseAgent} onManageRoles={openRoleManagement} />
      <AddBenchmarkToDraftDialog
        isOpen={draftDialog !== null}
        items={draftDialog?.items ?? NO_ITEMS}
        sourceLabel={draftDialog?.label ?? ""}
        onCancel={() => setDraftDialog(null)}
        {...(draftDialog?.mode === "analyze" ? { onSubmitted: analysed, title: "选个草稿做对标分析", confirmLabel: "沉淀并开始分析" } : {})}
      />
    </div>
  );
}

const NO_ITEMS: BenchmarkItem[] = [];
