// Blogger tag colours: the palette new and edited tags pick from, and the only colour forms a page
// puts into a style (anything else stored falls back to the first palette colour).
export const TAG_PALETTE = ["#8b5cf6", "#ec4899", "#ef4444", "#f97316", "#eab308", "#22c55e", "#06b6d4", "#3b82f6", "#64748b"] as const;

/** New tags offer the first six colours; editing offers all nine. */
export const NEW_TAG_PALETTE = TAG_PALETTE.slice(0, 6);

const HEX_COLOR = /^#(?:[0-9a-f]{3}|[0-9a-f]{6})$/i;

export function safeTagColor(color: unknown): string {
  return typeof color === "string" && HEX_COLOR.test(color.trim()) ? color.trim() : TAG_PALETTE[0];
}

/** The chip background: the colour at alpha 0x1f (a three-digit colour is widened first). */
export function tagChipBackground(color: unknown): string {
  const safe = safeTagColor(color);
  const wide = safe.length === 4 ? `#${[...safe.slice(1)].map((digit) => digit + digit).join("")}` : safe;
  return `${wide}1f`;
}
