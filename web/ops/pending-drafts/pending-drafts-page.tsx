// "待发草稿箱" (/ops/drafts): every draft of the data service, the ones still to publish with what
// can be done to them before they go out, and below them the ones already published.
import { AlertCircle, Inbox, RefreshCw } from "lucide-react";
import { useCallback } from "react";

import type { Draft } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { calloutClasses } from "../../ui/callout";
import { cn } from "../../ui/cn";
import { EmptyState } from "../../ui/empty-state";
import { ScrollArea } from "../../ui/scroll-area";
import { Spinner } from "../../ui/spinner";
import { PendingDraftCard } from "./pending-draft-card";
import { PendingList } from "./pending-list";
import { PublishedList } from "./published-list";
import { draftKey, usePendingDrafts } from "./use-pending-drafts";

export function PendingDraftsPage() {
  const data = usePendingDrafts();
  const { pending, published, syncStates, copyStates, savingStates, syncDraft, copyDraft, saveImages, removeDraft } = data;

  const renderCard = useCallback(
    (draft: Draft) => {
      const key = draftKey(draft);
      return (
        <PendingDraftCard
          draft={draft}
          sync={syncStates.get(key)}
          copy={copyStates.get(key)}
          saving={savingStates.has(key)}
          onSync={syncDraft}
          onCopy={copyDraft}
          onSaveImages={saveImages}
          onDelete={removeDraft}
        />
      );
    },
    [syncStates, copyStates, savingStates, syncDraft, copyDraft, saveImages, removeDraft],
  );

  return (
    <ScrollArea className="h-full bg-background">
      <div className="mx-auto flex w-full max-w-4xl flex-col gap-6 px-6 py-6">
        <header className="flex items-end justify-between gap-4">
          <div className="flex flex-col gap-1">
            <h1 className="text-xl font-semibold">待发草稿箱</h1>
            <p className="text-sm text-muted-foreground">
              {data.loaded ? `${pending.length} 篇待发 · ${published.length} 篇已发` : "加载中…"}
            </p>
          </div>
          <Button variant="outline" size="sm" disabled={data.loading} onClick={() => void data.load()}>
            <RefreshCw className={cn(data.loading && "animate-spin")} aria-hidden />
            刷新
          </Button>
        </header>

        {data.loadError !== null && (
          <div role="alert" className={cn("flex items-center gap-2 rounded-lg border px-3 py-2 text-sm", calloutClasses("danger"))}>
            <AlertCircle className="size-4 shrink-0" aria-hidden />
            <span className="min-w-0 flex-1">草稿加载失败：{data.loadError}</span>
            <Button variant="outline" size="sm" onClick={() => void data.load()}>
              重试
            </Button>
          </div>
        )}

        <section aria-labelledby="pending-drafts-heading" className="flex flex-col gap-3">
          <h2 id="pending-drafts-heading" className="text-sm font-semibold text-muted-foreground">
            待发布 ({pending.length})
          </h2>
          {!data.loaded ? (
            data.loading && (
              <div className="flex items-center justify-center gap-2 py-16 text-sm text-muted-foreground">
                <Spinner />
                加载中…
              </div>
            )
          ) : pending.length === 0 ? (
            <EmptyState icon={Inbox} title="没有待发草稿" description="从爆款库一键拆解后,草稿会出现在这里" className="rounded-xl border border-dashed bg-card" />
          ) : (
            <PendingList drafts={pending} renderCard={renderCard} />
          )}
        </section>

        {published.length > 0 && (
          <section aria-labelledby="published-drafts-heading" className="flex flex-col gap-3">
            <h2 id="published-drafts-heading" className="text-sm font-semibold text-muted-foreground">
              已发布 ({published.length})
            </h2>
            <PublishedList drafts={published} />
          </section>
        )}
      </div>
    </ScrollArea>
  );
}
