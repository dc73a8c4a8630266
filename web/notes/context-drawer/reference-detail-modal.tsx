// What the drawer knows of one reference beyond its card: the note's cover and figures, the
// topic's angle and state, the report's keywords and summary, and why the agent cited it.
import { useState, type ReactNode } from "react";

import { proxiedImageUrl } from "../../lib/image-utils";
import { openUrl } from "../../lib/shell";
import type { NotebookReference } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { CloseButton } from "../../ui/close-button";
import { ModalFrame, ModalFrameTitle } from "../../ui/modal-frame";
import { referenceKindLabels } from "../labels";
import { notePageUrl } from "../note-page-url";
import { reportKeywords } from "./reference-card";
import { type Card, referenceFigure, referenceName, shownRationale, textOf } from "./reference-view";

export interface ReferenceDetailModalProps {
  reference: NotebookReference;
  /** The reference's enrichment card, when the service made one. */
  enriched?: Card;
  onClose: () => void;
}

function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-0.5">
      <dt className="text-xs text-muted-foreground">{label}</dt>
      <dd className="whitespace-pre-wrap break-words text-sm">{children}</dd>
    </div>
  );
}

function NoteCover({ address }: { address: string }) {
  const [failed, setFailed] = useState(false);
  if (failed) return <p className="rounded-md bg-muted px-3 py-6 text-center text-xs text-muted-foreground">封面加载失败 (CDN 防盗链)</p>;
  return <img src={address} alt="封面" onError={() => setFailed(true)} className="max-h-64 w-full rounded-md bg-muted object-contain" />;
}

function kindRows(reference: NotebookReference, card: Card): ReactNode[] {
  const rows: ReactNode[] = [];
  const add = (label: string, value: string) => value && rows.push(<Row key={label} label={label}>{value}</Row>);
  if (reference.ref_kind === "note") {
    add("作者", textOf(card.authorName));
    if (card.likes !== undefined) add("点赞", referenceFigure(card.likes));
    if (card.collects !== undefined) add("收藏", referenceFigure(card.collects));
    if (card.comments !== undefined) add("评论", referenceFigure(card.comments));
  } else if (reference.ref_kind === "selection-topic") {
    add("副标 / 角度", textOf(card.subtitle));
    add("状态", textOf(card.status));
  } else if (reference.ref_kind === "track-report") {
    add("关键词", reportKeywords(card.keywords).join(" · "));
    add("摘要", textOf(card.summary));
  }
  return rows;
}

export function ReferenceDetailModal({ reference, enriched, onClose }: ReferenceDetailModalProps) {
  const card = enriched ?? {};
  const cover = reference.ref_kind === "note" ? proxiedImageUrl(textOf(card.cover)) : "";
  const rows = kindRows(reference, card);
  const rationale = shownRationale(reference);
  const refId = textOf(reference.ref_id);
  const isNote = reference.ref_kind === "note";
  const openOnPlatform = () => {
    openUrl(notePageUrl(refId, textOf(card.xsecToken))).catch((error: unknown) => console.error("[ReferenceDetailModal] open note failed:", error));
  };

  return (
    <ModalFrame onDismiss={onClose} className="max-h-[80vh] w-[420px]">
      <header className="flex items-center gap-2 border-b px-4 py-3">
        <span className="shrink-0 rounded bg-muted px-1.5 py-0.5 text-[11px] text-muted-foreground">{referenceKindLabels[reference.ref_kind] ?? reference.ref_kind}</span>
        <ModalFrameTitle className="min-w-0 flex-1 truncate text-sm font-semibold">{referenceName(reference, enriched)}</ModalFrameTitle>
        <CloseButton onClick={onClose} className="text-muted-foreground hover:bg-accent" />
      </header>
      <div className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto px-4 py-3">
        {cover && <NoteCover address={cover} />}
        {rows.length > 0 && <dl className="grid grid-cols-2 gap-3">{rows}</dl>}
        {rationale && (
          <dl>
            <Row label="AI 引用原因">{rationale}</Row>
          </dl>
        )}
        {!cover && rows.length === 0 && !rationale && (
          <div className="py-6 text-center text-sm text-muted-foreground">
            <p>暂无更多详情</p>
            <p className="mt-1 font-mono text-xs">ID: {refId}</p>
          </div>
        )}
      </div>
      <footer className="flex justify-end gap-2 border-t px-4 py-2.5">
        {isNote && (
          <Button size="sm" variant="outline" onClick={openOnPlatform}>
            在小红书打开
          </Button>
        )}
        <Button size="sm" variant="ghost" onClick={onClose}>
          关闭
        </Button>
      </footer>
    </ModalFrame>
  );
}
