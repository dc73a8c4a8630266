// "对标博主": the marked benchmark bloggers beside the user's own account; a card opens the
// blogger's page.
import { useNavigate } from "react-router";

import { cn } from "../../ui/cn";
import { BloggerHeading } from "../avatar";
import { Section } from "./board-parts";
import type { BenchmarkCard, Comparison } from "./benchmark-cards";

const CARD_LIMIT = 8;

function Versus({ label, value }: { label: string; value?: Comparison }) {
  if (!value) return null;
  return (
    <span>
      {label} <span className={cn("font-semibold", value.ahead ? "text-danger" : "text-muted-foreground")}>{value.text}</span>
    </span>
  );
}

function Card({ card }: { card: BenchmarkCard }) {
  const navigate = useNavigate();
  return (
    <li>
      <button
        type="button"
        aria-label={card.nickname}
        onClick={() => navigate(`/dashboard/bloggers/${encodeURIComponent(card.userId)}`)}
        className="flex w-full flex-col gap-2 rounded-lg border bg-card p-3 text-left text-xs transition-shadow hover:shadow-md"
      >
        <BloggerHeading avatar={card.avatar} name={card.nickname} ipLocation={card.ipLocation} className="size-9">
          <span className="shrink-0 rounded bg-muted px-1.5 py-0.5 text-[10px] text-muted-foreground">{card.source}</span>
        </BloggerHeading>
        {card.figures && <span className="text-muted-foreground">{card.figures}</span>}
        {(card.versusFans || card.versusInteractions) && (
          <span className="flex flex-wrap gap-x-2">
            <span className="text-muted-foreground">vs 我:</span>
            <Versus label="粉丝" value={card.versusFans} />
            <Versus label="互动" value={card.versusInteractions} />
          </span>
        )}
        <span className="flex flex-wrap gap-x-2 text-[11px] text-muted-foreground">
          {card.noteCount !== undefined && <span>笔记 {card.noteCount} 篇</span>}
          {card.profileAge && <span className={cn(card.profileStale && "font-medium text-warning-on")}>画像 {card.profileAge}</span>}
          {card.markedAge && <span>对标 {card.markedAge}</span>}
        </span>
        {card.persona && (
          <span className="line-clamp-2">
            <span className="text-muted-foreground">人设:</span> {card.persona}
          </span>
        )}
        {card.reason && <span className="line-clamp-2 text-muted-foreground">{card.reason}</span>}
        {card.tags.length > 0 && (
          <span className="flex flex-wrap gap-1">
            {card.tags.map((tag) => (
              <span key={tag} className="rounded bg-primary/10 px-1.5 py-0.5 text-[10px] text-primary">
                {tag}
              </span>
            ))}
          </span>
        )}
      </button>
    </li>
  );
}

export function BenchmarkPanel({ cards }: { cards: readonly BenchmarkCard[] }) {
  const rest = cards.length - CARD_LIMIT;
  return (
    <Section title="对标博主" subtitle="看别人怎么做 · 找差距 · 找规律" aside={<span className="text-xs text-muted-foreground">共 {cards.length}</span>}>
      {cards.length === 0 ? (
        <p className="py-6 text-center text-xs text-muted-foreground">还没有标记的对标博主 — 去博主资产库标记几个开始对比</p>
      ) : (
        <>
          <ul aria-label="对标博主卡片" className="grid grid-cols-1 gap-3 md:grid-cols-2 xl:grid-cols-4">
            {cards.slice(0, CARD_LIMIT).map((card) => (
              <Card key={card.userId} card={card} />
            ))}
          </ul>
          {rest > 0 && <p className="text-xs text-muted-foreground">· 还有 {rest} 个对标博主，去博主资产库看</p>}
        </>
      )}
    </Section>
  );
}
