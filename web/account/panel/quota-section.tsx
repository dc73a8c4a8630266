import { cva } from "class-variance-authority";

import type { QuotaInfo } from "../../lib/cloud/api";
import { Button } from "../../ui/button";
import { creditText, usageBar, type BarTone } from "./panel-figures";

// The API bar is calm in the info colour, the image bar in the primary colour at half strength.
const barFill = cva("h-full rounded-full transition-[width]", {
  variants: {
    tone: { danger: "bg-danger", warning: "bg-warning", calm: "" },
    kind: { api: "", image: "" },
  },
  compoundVariants: [
    { tone: "calm", kind: "api", className: "bg-info" },
    { tone: "calm", kind: "image", className: "bg-primary/50" },
  ],
});

function UsageRow({ label, used, limit, percent, kind, unlimited = false }: {
  label: string;
  used: unknown;
  limit: unknown;
  percent: unknown;
  kind: "api" | "image";
  unlimited?: boolean;
}) {
  const bar = usageBar(percent);
  return (
    <div className="flex flex-col gap-1.5" data-usage={kind}>
      <div className="flex items-center justify-between text-xs">
        <span className="text-muted-foreground">{label}</span>
        <span className="font-medium tabular-nums">{unlimited ? "无限制" : `${creditText(used)} / ${creditText(limit)}`}</span>
      </div>
      {!unlimited && (
        <div className="h-1.5 overflow-hidden rounded-full bg-muted">
          <div
            role="meter"
            aria-label={label}
            aria-valuenow={bar.width}
            aria-valuemin={0}
            aria-valuemax={100}
            data-tone={bar.tone satisfies BarTone}
            className={barFill({ tone: bar.tone, kind })}
            style={{ width: `${bar.width}%` }}
          />
        </div>
      )}
    </div>
  );
}

export function QuotaSection({ quota, onTopUp }: { quota: QuotaInfo | null; onTopUp: () => void }) {
  if (!quota) {
    return (
      <section className="flex items-center justify-between rounded-lg bg-muted/60 px-3 py-2.5 text-xs">
        <span className="font-medium">配额信息</span>
        <span className="text-muted-foreground">加载中...</span>
      </section>
    );
  }
  return (
    <section className="flex flex-col gap-3 rounded-lg bg-muted/60 px-3 py-3">
      <div className="flex items-center justify-between">
        <h3 className="text-xs font-semibold">使用量</h3>
        <Button size="sm" variant="outline" className="h-7 px-2.5" onClick={onTopUp}>
          余额充值
        </Button>
      </div>
      <UsageRow
        label="API 额度"
        kind="api"
        unlimited={quota.quotaType === "unlimited"}
        used={quota.quotaUsed}
        limit={quota.quotaLimit}
        percent={quota.usagePercent}
      />
      <UsageRow
        label="生图额度"
        kind="image"
        used={quota.toolQuotaUsed}
        limit={quota.toolQuotaLimit}
        percent={quota.toolUsagePercent}
      />
    </section>
  );
}
