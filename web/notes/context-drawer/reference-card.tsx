// One reference of the draft as a small card: what it points at (from its enrichment card when
// the service made one), why the agent cited it, and a delete that asks once.
import { ChevronRight } from "lucide-react";

import { proxiedImageUrl } from "../../lib/image-utils";
import type { NotebookReference } from "../../lib/xiaohongshu-api";
import { cn } from "../../ui/cn";
import { LevelBadge } from "../notebook-atoms/level-badge";
import { ConfirmDeleteButton } from "./confirm-delete-button";
import { type Card, CLICKABLE_KINDS, cesLevel, referenceFigure, referenceName, shownRationale, textOf } from "./reference-view";

export interface ReferenceCardProps {
  reference: NotebookReference;
  card?: Card;
  onOpen: () => void;
  onDelete: () => void;
}

/** A track report's keywords, given as one text (split at commas and spaces) or as a list. */
export function reportKeywords(value: unknown): string[] {
  const pieces = Array.isArray(value) ? value.map(textOf) : textOf(value).split(/[,，\s]+/);
  return pieces.map((piece) => piece.trim()).filter((piece) => piece !== "");
}

function Figure({ label, value }: { label: string; value: unknown }) {
  return (
    <span className="whitespace-nowrap">
      {label} <span className="font-medium tabular-nums text-foreground">{referenceFigure(value)}</span>
    </span>
  );
}

function Details({ reference, card }: { reference: NotebookReference; card: Card }) {
  const archetype = textOf(card.archetype);
  switch (reference.ref_kind) {
    case "blogger":
      return (
        <>
          <Figure label="粉丝" value={card.fans} />
          <Figure label="互动" value={card.interactions} />
          {archetype && <span>{archetype}</span>}
        </>
      );
    case "note": {
      const tier = cesLevel(card.ces_tier);
      return (
        <>
          <Figure label="赞" value={card.likes} />
          <Figure label="藏" value={card.collects} />
          {tier && <LevelBadge level={tier} />}
          {archetype && <span>{archetype}</span>}
        </>
      );
    }
    case "selection-topic":
      return textOf(card.subtitle) ? <span className="truncate">{textOf(card.subtitle)}</span> : null;
    case "track-report":
      return (
        <>
          {reportKeywords(card.keywords)
            .slice(0, 4)
            .map((keyword) => (
              <span key={keyword} className="rounded bg-muted px-1">
                {keyword}
              </span>
            ))}
        </>
      );
    default:
      return null;
  }
}

export function ReferenceCard({ reference, card, onOpen, onDelete }: ReferenceCardProps) {
  const id = textOf(reference.ref_id);
  const picture = card ? proxiedImageUrl(textOf(reference.ref_kind === "blogger" ? card.avatar : reference.ref_kind === "note" ? card.cover : "")) : "";
  const rationale = shownRationale(reference);
  const clickable = CLICKABLE_KINDS.has(reference.ref_kind);
  return (
    <li
      data-testid="reference-card"
      className="group flex cursor-pointer gap-2 rounded-lg border bg-card p-2 text-xs transition-colors hover:border-primary/40"
      onClick={onOpen}
    >
      {picture && (
        <img
          src={picture}
          alt=""
          className={cn("size-9 shrink-0 bg-muted object-cover", reference.ref_kind === "blogger" ? "rounded-full" : "rounded")}
        />
      )}
      <div className="flex min-w-0 flex-1 flex-col gap-0.5">
        <div className="flex items-center gap-1.5">
          <span className="truncate font-medium text-foreground" title={id}>
            {referenceName(reference, card)}
          </span>
          {!card && !textOf(reference.label) && (
            <span className="rounded border px-1 font-mono text-[10px] text-muted-foreground" title="未 enrich, 显示的是 ref_id 截短">
              id
            </span>
          )}
          {reference.role && <span className="shrink-0 text-[10px] text-muted-foreground">{reference.role}</span>}
        </div>
        {card && (
          <div className="flex flex-wrap items-center gap-x-2 gap-y-0.5 text-[11px] text-muted-foreground">
            <Details reference={reference} card={card} />
          </div>
        )}
        {rationale && <p className="line-clamp-2 text-[11px] text-muted-foreground">{rationale}</p>}
      </div>
      <div className="flex shrink-0 flex-col items-end justify-between">
        <ConfirmDeleteButton onConfirm={onDelete} label="删除引用" />
        {clickable && <ChevronRight data-testid="reference-link" className="size-3.5 text-muted-foreground" aria-label="可打开" />}
      </div>
    </li>
  );
}
