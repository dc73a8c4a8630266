// "近期爆款雷达": the newest collected notes that passed the hot line, as cards.
import { Heart, ImageOff, MessageCircle, Play, Star } from "lucide-react";

import type { TrendingItem } from "../../lib/xiaohongshu-api";
import { radarAge } from "../ages";
import { cesScore, formatCount, isHot } from "../../domain/scores";
import { Section } from "./board-parts";

const RADAR_LIMIT = 12;

const itemCes = (note: TrendingItem) => cesScore(note.likes, note.collects, note.comments, note.shareCount);

/** The radar's notes, in the order given: the first 12 hot ones. */
export const radarNotes = (notes: readonly TrendingItem[]) => notes.filter((note) => isHot(itemCes(note))).slice(0, RADAR_LIMIT);

/** The publish age, else "采于 " and the collect age. */
const radarTime = (note: TrendingItem, now: number) =>
  note.publishedAt ? radarAge(note.publishedAt, now) : `采于 ${radarAge(note.createdAt, now)}`;

export function HotRadar({ notes, onOpen }: { notes: readonly TrendingItem[]; onOpen: (note: TrendingItem) => void }) {
  const hot = radarNotes(notes);
  const now = Date.now();
  return (
    <Section
      title="近期爆款雷达"
      subtitle="已采集数据中跑得好的 · 按发布时间排"
      aside={<span className="text-xs text-muted-foreground">CES ≥ 2000 · 共 {hot.length}</span>}
    >
      {hot.length === 0 ? (
        <p className="py-6 text-center text-xs text-muted-foreground">已采集数据中还没有 CES ≥ 2000 的笔记 — 去关键词调研多采点试试</p>
      ) : (
        <ul aria-label="爆款笔记" className="grid grid-cols-2 gap-3 md:grid-cols-3 xl:grid-cols-4">
          {hot.map((note) => (
            <li key={note.id}>
              <button type="button" onClick={() => onOpen(note)} className="flex w-full flex-col overflow-hidden rounded-lg border bg-card text-left transition-shadow hover:shadow-md">
                <span className="relative block aspect-[4/3] bg-muted">
                  {note.cover ? (
                    <img src={note.cover} alt="" loading="lazy" className="size-full object-cover" />
                  ) : (
                    <span className="flex size-full items-center justify-center">
                      <ImageOff aria-hidden className="size-5 text-muted-foreground" />
                    </span>
                  )}
                  <span className="absolute left-1.5 top-1.5 rounded bg-danger px-1.5 py-0.5 text-[10px] font-semibold text-white">CES {formatCount(itemCes(note))}</span>
                  {note.type === "video" && (
                    <span aria-label="视频" className="absolute right-1.5 top-1.5 rounded-full bg-black/60 p-1 text-white">
                      <Play aria-hidden className="size-3" />
                    </span>
                  )}
                </span>
                <span className="flex flex-col gap-1 p-2">
                  <span className="line-clamp-2 text-xs font-medium">{note.title}</span>
                  <span className="truncate text-[11px] text-muted-foreground">@{note.author}</span>
                  <span className="flex items-center gap-2 text-[11px] text-muted-foreground">
                    <span className="inline-flex items-center gap-0.5">
                      <Heart aria-label="赞" className="size-3" />
                      {formatCount(note.likes)}
                    </span>
                    <span className="inline-flex items-center gap-0.5">
                      <Star aria-label="藏" className="size-3" />
                      {formatCount(note.collects)}
                    </span>
                    <span className="inline-flex items-center gap-0.5">
                      <MessageCircle aria-label="评" className="size-3" />
                      {formatCount(note.comments)}
                    </span>
                    <span className="ml-auto">{radarTime(note, now)}</span>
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
