// "我的账号笔记复盘": the own account's totals, its hot-note rate and its notes ranked by CES.
import type { BloggerProfileData } from "../../lib/xiaohongshu-api";
import { formatCount, formatHeaderCount, formatHotRate, hotCount } from "../../domain/scores";
import { Section, StatCard } from "./board-parts";
import type { TableNote } from "./note-rows";
import { NoteTable } from "./note-table";

const sum = (notes: readonly TableNote[], pick: (note: TableNote) => number) => notes.reduce((total, note) => total + pick(note), 0);

export interface ReviewSectionProps {
  profile: BloggerProfileData;
  notes: readonly TableNote[];
  canSend: boolean;
  onOpen: (note: TableNote) => void;
  onSend: (note: TableNote) => void;
}

export function ReviewSection({ profile, notes, canSend, onOpen, onSend }: ReviewSectionProps) {
  const hot = hotCount(notes);
  return (
    <Section title="我的账号笔记复盘" subtitle={`${profile.nickname ?? ""} · ${notes.length} 篇 · ${formatHeaderCount(Number(profile.interactions?.fans) || 0)} 粉`}>
      <div className="grid grid-cols-2 gap-3 xl:grid-cols-4">
        <StatCard label="我的总点赞" value={formatCount(sum(notes, (note) => note.likes))} />
        <StatCard label="我的总收藏" value={formatCount(sum(notes, (note) => note.collects))} />
        <StatCard label="我的总评论" value={formatCount(sum(notes, (note) => note.comments))} />
        <StatCard label={`我的爆款率 (${hot}/${notes.length})`} value={formatHotRate(hot, notes.length)} sublabel="CES ≥ 2000" />
      </div>
      <div className="flex flex-col gap-2">
        <div className="flex flex-wrap items-baseline justify-between gap-2">
          <h3 className="text-sm font-medium">我的笔记 · 按互动排</h3>
          <p className="text-[11px] text-muted-foreground">CES = 赞 + 藏 + 评×4 + 转×4 · 点列头切换排序</p>
        </div>
        <NoteTable label="我的笔记" notes={notes} canSend={canSend} onOpen={onOpen} onSend={onSend} />
      </div>
    </Section>
  );
}
