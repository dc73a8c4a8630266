// Which keywords the compared bloggers fight over and which each has alone.
import type { MatrixSlot } from "./matrix-slot";

export interface KeywordOverlap {
  /** Keywords of two or more bloggers, with their nicknames. */
  shared: { keyword: string; nicknames: string[] }[];
  /** Per blogger (slot order), the keywords only it has. */
  unique: { userId: string; nickname: string; keywords: string[] }[];
}

export function keywordOverlap(slots: readonly Pick<MatrixSlot, "userId" | "nickname" | "keywords">[]): KeywordOverlap {
  const owners = new Map<string, Set<number>>();
  slots.forEach((slot, index) => {
    for (const { keyword } of slot.keywords) {
      const set = owners.get(keyword) ?? new Set<number>();
      set.add(index);
      owners.set(keyword, set);
    }
  });
  const shared = [...owners]
    .filter(([, set]) => set.size >= 2)
    .map(([keyword, set]) => ({ keyword, nicknames: [...set].map((index) => slots[index]!.nickname) }));
  const unique = slots.map((slot, index) => ({
    userId: slot.userId,
    nickname: slot.nickname,
    keywords: [...new Set(slot.keywords.map((row) => row.keyword))].filter((keyword) => owners.get(keyword)?.size === 1 && owners.get(keyword)?.has(index)),
  }));
  return { shared, unique };
}

export const hasOverlapData = (overlap: KeywordOverlap) => overlap.shared.length > 0 || overlap.unique.some((entry) => entry.keywords.length > 0);
