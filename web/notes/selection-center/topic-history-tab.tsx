// The "AI 历史" tab: what the AI and the user did with the topic, newest last as the service keeps it.
import { Bot, User } from "lucide-react";

import type { TopicHistoryItem } from "../topics/topic-item";
import { shown } from "./detail-parts";

const pad = (value: number) => String(value).padStart(2, "0");

/** "{month}/{day} {HH}:{MM}" in local time; nothing for a time that does not read. */
export function historyTime(at: string | undefined): string {
  const time = at ? new Date(at) : null;
  if (!time || Number.isNaN(time.getTime())) return "";
  return `${time.getMonth() + 1}/${time.getDate()} ${pad(time.getHours())}:${pad(time.getMinutes())}`;
}

export function TopicHistoryTab({ history }: { history: readonly TopicHistoryItem[] }) {
  if (history.length === 0) {
    return (
      <div className="flex flex-col items-center gap-1 px-6 py-10 text-center">
        <p className="text-sm font-medium text-[#1F2329]">还没有 AI 协作历史</p>
        <p className="text-xs text-[#8F959E]">让 AI 深化此选题、调整方向、补充参考爆款时，操作会写入这里。</p>
      </div>
    );
  }
  return (
    <ol aria-label="AI 历史" className="flex flex-col gap-2">
      {history.map((item, index) => {
        const byUser = item.by === "user";
        const Icon = byUser ? User : Bot;
        return (
          <li key={index} className="flex gap-2 rounded-lg border border-[#DEE0E3] bg-card p-2.5">
            <Icon aria-hidden className="mt-0.5 size-4 shrink-0 text-[#8F959E]" />
            <div className="flex min-w-0 flex-1 flex-col gap-0.5">
              <div className="flex items-center gap-2 text-xs">
                <span className="font-medium text-[#1F2329]">{item.action}</span>
                <span className="rounded bg-[#F2F3F5] px-1 text-[10px] text-[#4E5969]">{byUser ? "用户" : "AI"}</span>
                <span className="ml-auto text-[#8F959E]">{historyTime(item.at)}</span>
              </div>
              {shown(item.summary) && <p className="whitespace-pre-wrap break-words text-[13px] text-[#4E5969]">{shown(item.summary)}</p>}
            </div>
          </li>
        );
      })}
    </ol>
  );
}
