// Products an agent found, as a row of cards the user can scroll through.
import { ImageOff } from "lucide-react";

type Fields = Record<string, unknown>;

const shown = (value: unknown): string | undefined =>
  (typeof value === "string" && value !== "") || typeof value === "number" ? String(value) : undefined;

function ProductCard({ item }: { item: Fields }) {
  const title = shown(item.title) ?? shown(item.name) ?? "";
  const image = shown(item.image);
  const status = shown(item.status);
  const profit = shown(item.profit);
  const hotIndex = shown(item.hotIndex);
  const competitors = shown(item.competitors);
  return (
    <div className="flex w-52 shrink-0 flex-col overflow-hidden rounded-lg border bg-card text-xs">
      <div className="relative aspect-square bg-muted">
        {image ? (
          <img src={image} alt={title} className="size-full object-cover" />
        ) : (
          <div className="flex size-full items-center justify-center text-muted-foreground">
            <ImageOff className="size-8" aria-hidden />
          </div>
        )}
        <span className="absolute left-2 top-2 rounded bg-black/60 px-1.5 py-0.5 text-[10px] text-white">{shown(item.platform) ?? "taobao"}</span>
        {status && <span className="absolute right-2 top-2 rounded bg-card/90 px-1.5 py-0.5 text-[10px]">{status}</span>}
      </div>
      <div className="flex flex-col gap-1 p-2">
        <div className="line-clamp-2 font-medium">{title}</div>
        <div className="flex items-baseline justify-between gap-2">
          <span className="text-muted-foreground">{"成本 ¥" + (shown(item.cost) ?? "-")}</span>
          {shown(item.price) && <span className="font-semibold text-danger">{"¥" + shown(item.price)}</span>}
        </div>
        {profit && <div className="text-success-on">{profit}</div>}
        <div className="flex gap-2 text-muted-foreground">
          {hotIndex && <span>{`${hotIndex} 热度`}</span>}
          {competitors && <span>{`${competitors} 竞品`}</span>}
        </div>
        {/* The cards show what was found; acting on a product is the agent's next turn. */}
        <div className="mt-1 flex gap-1">
          <button type="button" disabled className="flex-1 rounded bg-primary px-2 py-1 text-primary-foreground disabled:opacity-60">
            生成文案
          </button>
          <button type="button" disabled className="rounded border px-2 py-1 disabled:opacity-60">
            更多操作
          </button>
        </div>
      </div>
    </div>
  );
}

export function ProductCards({ items }: { items: Fields[] }) {
  return (
    <div className="flex flex-col gap-2">
      <div className="text-sm font-medium">{`Found ${items.length} Items`}</div>
      <div className="flex gap-3 overflow-x-auto pb-2">
        {items.map((item, index) => (
          <ProductCard key={shown(item.id) ?? index} item={item} />
        ))}
      </div>
    </div>
  );
}
