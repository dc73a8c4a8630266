// "灵感参考": the benchmark bloggers' most liked notes on the topic's first keyword. A card opens
// the note's page on the platform through the shell, as the web view opens no windows itself.
import { Heart } from "lucide-react";
import { useEffect, useState } from "react";

import { memoryApi } from "../../lib/memory-api";
import { openUrl } from "../../lib/shell";
import { fetchFeedsByKeyword, mapTrendingItem, type TrendingItem } from "../../lib/xiaohongshu-api";
import { Spinner } from "../../ui/spinner";
import { notePageUrl } from "../note-page-url";
import { Section } from "./detail-parts";

const NOTE_LIMIT = 5;

export async function benchmarkNotesFor(keyword: string): Promise<TrendingItem[]> {
  const bloggers = await memoryApi.listBenchmarkBloggers().catch(() => []);
  const userIds = [...new Set(bloggers.map((blogger) => blogger.userId).filter((id) => typeof id === "string" && id !== ""))];
  if (userIds.length === 0) return [];
  const answer = await fetchFeedsByKeyword({ keyword, userIds, limit: NOTE_LIMIT }).catch(() => null);
  return answer?.success ? answer.data.map(mapTrendingItem) : [];
}

export function InspirationNotes({ keyword }: { keyword: string }) {
  const [notes, setNotes] = useState<TrendingItem[] | null>(null);

  useEffect(() => {
    let current = true;
    setNotes(null);
    void benchmarkNotesFor(keyword).then((found) => {
      if (current) setNotes(found);
    });
    return () => {
      current = false;
    };
  }, [keyword]);

  return (
    <Section title="灵感参考">
      <p className="text-xs text-[#8F959E]">「{keyword}」赛道下，对标博主的高赞笔记</p>
      {notes === null ? (
        <Spinner />
      ) : notes.length === 0 ? (
        <p className="text-xs text-[#8F959E]">暂无对标博主的相关笔记</p>
      ) : (
        <ul aria-label="灵感参考" className="grid grid-cols-2 gap-2">
          {notes.map((note) => (
            <li key={note.id}>
              <button
                type="button"
                title="在新窗口打开笔记"
                onClick={() => void openUrl(notePageUrl(note.noteId ?? note.id, note.xsecToken)).catch(() => {})}
                className="flex w-full flex-col overflow-hidden rounded-lg border border-[#DEE0E3] bg-card text-left hover:border-[#3370FF]/50"
              >
                <span className="aspect-[4/3] w-full bg-[#F2F3F5]">{note.cover && <img src={note.cover} alt="" className="size-full object-cover" />}</span>
                <span className="flex flex-col gap-0.5 p-2">
                  <span className="line-clamp-2 text-xs font-medium text-[#1F2329]">{note.title}</span>
                  <span className="flex items-center gap-1 text-[11px] text-[#8F959E]">
                    <Heart aria-hidden className="size-3" />
                    {note.likes}
                    {note.author && <span className="ml-auto truncate">{note.author}</span>}
                  </span>
                </span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </Section>
  );
}
