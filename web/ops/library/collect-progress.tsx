// The panel of a running collection: how much of the batch is in, the latest title, and "停止".
import { Square } from "lucide-react";

import { Button } from "../../ui/button";
import { Spinner } from "../../ui/spinner";
import { filledPercent, latestTitle, type LiveRows } from "./live-rows";

export function CollectProgress({ live, requested, status, onStop }: { live: LiveRows; requested: number; status: string; onStop: () => void }) {
  const percent = filledPercent(live, requested);
  const latest = latestTitle(live);
  return (
    <section aria-label="采集进度" className="flex shrink-0 items-center gap-4 border-b bg-primary/[0.04] px-6 py-2.5">
      <Spinner className="text-primary" />
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        <div className="flex items-center justify-between gap-3 text-xs">
          <span className="truncate text-muted-foreground">{status}</span>
          <span className="shrink-0 font-medium tabular-nums text-primary">{percent}%</span>
        </div>
        <div role="progressbar" aria-label="采集进度" aria-valuemin={0} aria-valuemax={100} aria-valuenow={percent} className="h-1.5 overflow-hidden rounded-full bg-muted">
          <div className="h-full rounded-full bg-primary transition-[width]" style={{ width: `${percent}%` }} />
        </div>
        {latest !== null && <span className="truncate text-xs text-muted-foreground">最新：{latest}</span>}
      </div>
      <Button variant="outline" size="sm" onClick={onStop}>
        <Square aria-hidden />
        停止
      </Button>
    </section>
  );
}
