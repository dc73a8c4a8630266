// "博主资产库" (/dashboard/bloggers): every blogger the data service has looked up, collecting a
// new one from a profile link, tags, benchmarks, deleting, and batches for the matrix or the AI.
import { CheckSquare, Download, RefreshCw, Search, Users } from "lucide-react";
import { useCallback, useMemo, useState } from "react";
import { useNavigate } from "react-router";

import { toast } from "../../../lib/dialogs";
import { AddBenchmarkToDraftDialog } from "../../../notes";
import type { BenchmarkItem, SinkOutcome } from "../../../notes";
import { startDraftAnalysis } from "../../../notes";
import { Button } from "../../../ui/button";
import { cn } from "../../../ui/cn";
import { EmptyState } from "../../../ui/empty-state";
import { Input } from "../../../ui/input";
import { Spinner } from "../../../ui/spinner";
import { CollectStripView } from "./collect-strip-view";
import { toggledKey } from "../../../lib/set-change";
import { LibraryCard } from "./library-card";
import { bloggerName, isFiltering, profileStatusOf, type SortKey, SORT_OPTIONS, visibleRows } from "./library-rows";
import { batchAnalysisText, batchAnalysisToast, detailPath, matrixPath } from "./library-texts";
import { profileLinkUserId } from "./profile-link";
import { TagFilterBar } from "./tag-filter-bar";
import { useBloggerLibrary } from "./use-blogger-library";
import { NOTE_COUNTS, useCollectByLink } from "./use-collect-by-link";

export { syncCompetitorsToProfile } from "../../../research";

type DraftBlogger = Extract<BenchmarkItem, { kind: "blogger" }> & { avatar: string };

const UNANALYZED = profileStatusOf(undefined);

const selectLook = "h-9 rounded-md border border-input bg-card px-2 text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring";

export function BloggerListTab() {
  const navigate = useNavigate();
  const library = useBloggerLibrary();
  const { list, statuses, tagDefs, reload } = library;
  const collector = useCollectByLink(useCallback(() => void reload(), [reload]));
  const [search, setSearch] = useState("");
  const [sort, setSort] = useState<SortKey>("fans");
  const [tagFilter, setTagFilter] = useState<ReadonlySet<string>>(new Set());
  const [selectMode, setSelectMode] = useState(false);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [noteCount, setNoteCount] = useState<number>(NOTE_COUNTS[0]);
  const [draftDialogOpen, setDraftDialogOpen] = useState(false);
  const [draftItems, setDraftItems] = useState<DraftBlogger[]>([]);

  const linkedId = profileLinkUserId(search);
  // A pasted link searches for the blogger it names, who may be in the library already.
  const filter = useMemo(() => ({ search: linkedId ?? search, tagIds: tagFilter }), [linkedId, search, tagFilter]);
  const rows = useMemo(() => visibleRows(list.rows, filter, sort, statuses), [list.rows, filter, sort, statuses]);
  const filtering = isFiltering(filter);
  const chosenRows = list.rows.filter((row) => selected.has(row.user_id));
  const now = Date.now();

  const leaveSelectMode = () => {
    setSelectMode(false);
    setSelected(new Set());
  };
  const toggleSelected = (userId: string) => setSelected((set) => toggledKey(set, userId));
  const allShownSelected = rows.length > 0 && rows.every((row) => selected.has(row.user_id));

  const collect = async () => {
    if (!linkedId) return;
    if (await collector.collect(linkedId, noteCount)) setSearch("");
  };

  const deleteSelected = async () => {
    if (await library.deleteMany(chosenRows.map((row) => row.user_id))) leaveSelectMode();
  };

  const onDraftChosen = (outcome: SinkOutcome) => {
    const count = outcome.bloggerIds.length;
    setDraftDialogOpen(false);
    leaveSelectMode();
    startDraftAnalysis(outcome, batchAnalysisText(count));
    navigate("/chat");
    toast.success(batchAnalysisToast(outcome.isNewDraft, count));
  };

  // Taken when the dialog opens, so the dialog plans its sink from one steady list.
  const openDraftDialog = () => {
    setDraftItems(chosenRows.map((row) => ({ kind: "blogger", userId: row.user_id, nickname: bloggerName(row), avatar: row.avatar })));
    setDraftDialogOpen(true);
  };

  const toggleTag = (tagId: string) => setTagFilter((set) => toggledKey(set, tagId));

  return (
    <div className="flex flex-col gap-4 p-6">
      <div className="flex flex-col gap-3">
        <div className="flex flex-wrap items-center gap-2">
          <div className="relative min-w-[280px] flex-1">
            <Search className="pointer-events-none absolute left-3 top-1/2 size-4 -translate-y-1/2 text-muted-foreground" aria-hidden />
            <Input
              aria-label="搜索或采集博主"
              value={search}
              onChange={(event) => setSearch(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === "Enter" && linkedId && !collector.collecting) void collect();
              }}
              placeholder="粘贴博主主页链接采集 / 搜索已有博主昵称或 ID"
              tone={linkedId ? "success" : "default"}
              className={cn("h-9 pl-9", linkedId && "bg-success/5")}
            />
          </div>
          {linkedId && (
            <div className="flex items-center gap-2" role="group" aria-label="按链接采集">
              <span className="text-xs text-success">识别到博主 {linkedId.slice(0, 8)}</span>
              <select aria-label="采集篇数" value={noteCount} onChange={(event) => setNoteCount(Number(event.target.value))} disabled={collector.collecting} className={selectLook}>
                {NOTE_COUNTS.map((count) => (
                  <option key={count} value={count}>
                    {count} 篇
                  </option>
                ))}
              </select>
              <Button size="sm" className="h-9" disabled={collector.collecting} onClick={() => void collect()}>
                {collector.collecting ? <Spinner className="text-primary-foreground" /> : <Download aria-hidden />}
                一键采集
              </Button>
            </div>
          )}
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <select aria-label="排序" value={sort} onChange={(event) => setSort(event.target.value as SortKey)} className={selectLook}>
            {SORT_OPTIONS.map((option) => (
              <option key={option.key} value={option.key}>
                {option.label}
              </option>
            ))}
          </select>
          <Button size="sm" variant={selectMode ? "secondary" : "outline"} className="h-9" onClick={() => (selectMode ? leaveSelectMode() : setSelectMode(true))}>
            <CheckSquare aria-hidden />
            {selectMode ? "取消多选" : "多选"}
          </Button>
          <span className="text-sm text-muted-foreground">
            共 {list.total} 位博主
            {filtering && `，筛选出 ${rows.length} 位`}
          </span>
          {library.unsyncedBenchmarks > 0 && (
            <Button
              size="sm"
              variant="outline"
              className="ml-auto h-9 border-amber-300 text-amber-700"
              disabled={library.syncingProfiles}
              title="一键把对标博主的 AI 画像摘要灌进 memory，让创作 AI 看得到对标的人长什么样"
              onClick={() => void library.syncProfiles()}
            >
              <RefreshCw className={cn(library.syncingProfiles && "animate-spin")} aria-hidden />
              对标画像 {library.unsyncedBenchmarks} 未同步
            </Button>
          )}
        </div>
      </div>

      <CollectStripView strip={collector.strip} />

      <TagFilterBar tags={tagDefs} chosen={tagFilter} onToggle={toggleTag} onClear={() => setTagFilter(new Set())} />

      {selectMode && (
        <div role="toolbar" aria-label="批量操作" className="flex flex-wrap items-center gap-2 rounded-lg border border-primary/30 bg-primary/5 px-3 py-2">
          <Button size="sm" variant="ghost" onClick={() => setSelected(allShownSelected ? new Set() : new Set(rows.map((row) => row.user_id)))}>
            {allShownSelected ? "取消全选" : "全选"}
          </Button>
          <span className="text-sm">已选 {chosenRows.length} 位</span>
          <div className="ml-auto flex flex-wrap gap-2">
            <Button
              size="sm"
              variant="outline"
              disabled={chosenRows.length === 0}
              onClick={() => {
                const ids = chosenRows.map((row) => row.user_id);
                leaveSelectMode();
                navigate(matrixPath(ids));
              }}
            >
              竞争定位分析
            </Button>
            <Button size="sm" variant="outline" disabled={chosenRows.length === 0} onClick={openDraftDialog}>
              发 AI 分析
            </Button>
            <Button size="sm" variant="danger" disabled={chosenRows.length === 0 || library.deletingIds.size > 0} onClick={() => void deleteSelected()}>
              批量删除
            </Button>
          </div>
        </div>
      )}

      {library.loadError && (
        <div role="alert" className="flex items-center gap-2 rounded-lg border border-danger/30 bg-danger/5 px-3 py-2 text-sm text-danger">
          {library.loadError}
          <Button size="sm" variant="outline" className="ml-auto" onClick={() => void reload()}>
            重试
          </Button>
        </div>
      )}

      {library.loading && list.rows.length === 0 ? (
        <div className="flex justify-center py-16">
          <Spinner size="lg" />
        </div>
      ) : rows.length === 0 ? (
        filtering ? (
          <EmptyState icon={Search} title="未找到匹配的博主" />
        ) : (
          <EmptyState icon={Users} title="还没有采集过博主" description="在「调研 → 找对标博主」中采集博主后，这里会自动显示" />
        )
      ) : (
        <div role="list" aria-label="博主" className="grid grid-cols-[repeat(auto-fill,minmax(320px,1fr))] gap-3">
          {rows.map((row) => (
            <div role="listitem" key={row.user_id}>
              <LibraryCard
                row={row}
                status={statuses.get(row.user_id) ?? UNANALYZED}
                now={now}
                allTags={tagDefs}
                benchmark={library.benchmarkIds.has(row.user_id)}
                benchmarkPending={library.benchmarkPending.has(row.user_id)}
                deleting={library.deletingIds.has(row.user_id)}
                selectMode={selectMode}
                selected={selected.has(row.user_id)}
                onOpen={(autoAnalyze) => navigate(detailPath(row.user_id, autoAnalyze))}
                onToggleSelected={() => toggleSelected(row.user_id)}
                onToggleBenchmark={() => void library.toggleBenchmark(row)}
                onDelete={() => void library.deleteOne(row)}
                onTagsApplied={(applied) => void library.applyTags(row, applied)}
              />
            </div>
          ))}
        </div>
      )}

      <AddBenchmarkToDraftDialog
        isOpen={draftDialogOpen}
        items={draftItems}
        sourceLabel={`博主资产库批量 · ${draftItems.length} 位`}
        title="选个草稿做对标分析"
        confirmLabel="沉淀并开始分析"
        onCancel={() => setDraftDialogOpen(false)}
        onSubmitted={onDraftChosen}
      />
    </div>
  );
}
