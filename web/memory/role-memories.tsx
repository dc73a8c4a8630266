// One role's dated memories: the date filter, a new entry with tags, and the list, where a daily
// entry can be deleted by its date.
import { Trash2 } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";

import { errorText } from "../lib/error-text";
import { memoryApi } from "../lib/memory-api";
import { RoleIcon } from "../roles";
import { Button } from "../ui/button";
import { Spinner } from "../ui/spinner";
import { PRIMARY_BUTTON } from "./memory-look";
import { dailyMemoryDate, isReversed, splitTags, withFromDate, withToDate, type DateRange } from "./memory-rules";

export interface RoleMemoriesProps {
  roleId: string;
  roleName: string;
  roleIcon: string;
}

const NO_FILTER: DateRange = { from: "", to: "" };
const dateInput = "h-8 rounded-md border border-black/10 bg-white px-2 text-xs";

function MemoryEntry({ entry, deleting, onDelete }: { entry: string; deleting: boolean; onDelete: (date: string) => void }) {
  const date = dailyMemoryDate(entry);
  return (
    <li data-memory-entry className="group relative rounded-lg border border-black/5 bg-white p-3">
      <pre className="font-sans text-sm leading-relaxed break-words whitespace-pre-wrap">{entry}</pre>
      {date && (
        <button
          type="button"
          title={`删除 ${date} 的记忆`}
          aria-label={`删除 ${date} 的记忆`}
          disabled={deleting}
          onClick={() => onDelete(date)}
          className="absolute top-2 right-2 flex size-7 cursor-pointer items-center justify-center rounded text-muted-foreground hover:bg-danger/10 hover:text-danger disabled:cursor-default"
        >
          {deleting ? <Spinner /> : <Trash2 className="size-4" aria-hidden />}
        </button>
      )}
    </li>
  );
}

export function RoleMemories({ roleId, roleName, roleIcon }: RoleMemoriesProps) {
  const [memories, setMemories] = useState<string[]>([]);
  const [loading, setLoading] = useState(true);
  const [range, setRange] = useState<DateRange>(NO_FILTER);
  const [content, setContent] = useState("");
  const [tags, setTags] = useState("");
  const [writing, setWriting] = useState(false);
  const [deleting, setDeleting] = useState<string | null>(null);
  // Only the newest load may fill the list.
  const lastLoad = useRef(0);

  const load = useCallback(
    async (filter: DateRange) => {
      const ticket = ++lastLoad.current;
      setLoading(true);
      const query = filter.from || filter.to ? { from: filter.from || undefined, to: filter.to || undefined } : {};
      const found = await memoryApi.getRoleMemories(roleId, query).catch(() => [] as string[]);
      if (ticket !== lastLoad.current) return;
      setMemories(found ?? []);
      setLoading(false);
    },
    [roleId],
  );

  useEffect(() => {
    void load(NO_FILTER);
  }, [load]);

  const reversed = isReversed(range);
  const filtered = range.from !== "" || range.to !== "";

  const add = async () => {
    const text = content.trim();
    if (!text) return;
    setWriting(true);
    try {
      await memoryApi.writeRoleMemory(roleId, { content: text, tags: splitTags(tags) });
      setContent("");
      setTags("");
      await load(range);
    } catch (error) {
      window.alert(`写入失败: ${errorText(error)}`);
    } finally {
      setWriting(false);
    }
  };

  const remove = async (date: string) => {
    setDeleting(date);
    try {
      await memoryApi.deleteRoleDailyMemory(roleId, date);
      await load(range);
    } catch (error) {
      window.alert(`删除失败: ${errorText(error)}`);
    } finally {
      setDeleting(null);
    }
  };

  return (
    <div className="flex min-h-0 flex-1 flex-col gap-4">
      <header className="flex items-center gap-3">
        <RoleIcon icon={roleIcon} name={roleName} className="size-9 shrink-0 rounded-lg text-2xl" />
        <div>
          <h2 className="text-lg font-semibold">{roleName}</h2>
          <p className="text-xs text-muted-foreground">最近 30 天记忆（日常 / 主题 / 重要）</p>
        </div>
      </header>

      <div role="group" aria-label="筛选日期" className="flex flex-wrap items-center gap-2 text-xs">
        <span className="text-muted-foreground">筛选日期</span>
        <input
          type="date"
          aria-label="开始日期"
          value={range.from}
          max={range.to || undefined}
          onChange={(event) => setRange((known) => withFromDate(known, event.target.value))}
          className={dateInput}
        />
        <span>至</span>
        <input
          type="date"
          aria-label="结束日期"
          value={range.to}
          min={range.from || undefined}
          onChange={(event) => setRange((known) => withToDate(known, event.target.value))}
          className={dateInput}
        />
        <Button size="sm" variant="outline" disabled={!filtered || reversed} onClick={() => void load(range)}>
          查询
        </Button>
        {filtered && (
          <Button
            size="sm"
            variant="ghost"
            onClick={() => {
              setRange(NO_FILTER);
              void load(NO_FILTER);
            }}
          >
            重置
          </Button>
        )}
        {reversed && <span className="text-danger">结束日期须晚于开始日期</span>}
      </div>

      <section aria-label="新增记忆" className="flex flex-col gap-2 rounded-lg border border-black/5 bg-white p-3">
        <h3 className="text-sm font-medium">新增记忆</h3>
        <textarea
          aria-label="记忆内容"
          rows={3}
          value={content}
          placeholder="记忆内容（支持 Markdown）..."
          onChange={(event) => setContent(event.target.value)}
          className="resize-y rounded-md border border-black/10 p-2 text-sm"
        />
        <div className="flex items-center gap-2">
          <input
            aria-label="标签"
            value={tags}
            placeholder="标签（逗号分隔）"
            onChange={(event) => setTags(event.target.value)}
            className="h-8 min-w-0 flex-1 rounded-md border border-black/10 px-2 text-sm"
          />
          <Button size="sm" className={PRIMARY_BUTTON} disabled={writing || content.trim() === ""} onClick={() => void add()}>
            {writing ? "保存中..." : "添加"}
          </Button>
        </div>
      </section>

      {loading ? (
        <p className="text-sm text-muted-foreground">加载中...</p>
      ) : memories.length === 0 ? (
        <p className="text-sm text-muted-foreground">暂无记忆记录</p>
      ) : (
        <ul aria-label="记忆列表" className="flex flex-col gap-3">
          {memories.map((entry, index) => (
            <MemoryEntry key={`${index}:${entry.slice(0, 40)}`} entry={entry} deleting={deleting === dailyMemoryDate(entry)} onDelete={(date) => void remove(date)} />
          ))}
        </ul>
      )}
    </div>
  );
}
