import { cva } from "class-variance-authority";

const BADGES: Record<string, { text: string; look: "form" | "collect" | "self" }> = {
  "user-form": { text: "表单可补", look: "form" },
  "kfs-collect": { text: "KFS 采集挖", look: "collect" },
  "self-define": { text: "自己想清楚", look: "self" },
};

// Not cut: a value the page does not know reads in full, wrapping when it must.
const badge = cva("inline-flex max-w-full items-center break-all rounded-full border px-2 py-0.5 text-[11px] font-medium", {
  variants: {
    look: {
      form: "border-[#7c5eff]/30 bg-[#7c5eff]/10 text-[#7c5eff]",
      collect: "border-(--rust)/30 bg-(--rust)/10 text-(--rust)",
      self: "border-[#0f766e]/30 bg-[#0f766e]/10 text-[#0f766e]",
      other: "border-(--hairline) bg-white/70 text-(--ink-soft)",
    },
  },
});

/** Who can fill a missing piece in; a value the page does not know is shown as it came. */
export function FillByBadge({ fillBy }: { fillBy: string }) {
  const known = Object.hasOwn(BADGES, fillBy) ? BADGES[fillBy] : undefined;
  return <span className={badge({ look: known?.look ?? "other" })}>{known?.text ?? fillBy}</span>;
}
