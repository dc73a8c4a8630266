// The keyword demand cloud beside the notes board: parent keywords with their child words, read
// from the research cycle when it holds any, else built from the suggestions the service collected.
import type { ParentKeyword } from "../../research";
import { getCollectedKeywords, getSuggestionsByRoot, type KeywordSuggestion } from "../../lib/xiaohongshu-api";

export type SearchVolume = "high" | "medium" | "low";
export type CloudCategory = "product" | "audience" | "problem" | "scenario" | "asset";

export interface CloudEntry {
  parentKeyword: string;
  childKeywords: { word: string; searchVolume: SearchVolume }[];
  category: CloudCategory;
}

export const CATEGORIES: Record<CloudCategory, { label: string; hue: number; saturation: number }> = {
  product: { label: "产品", hue: 32, saturation: 80 },
  audience: { label: "人群", hue: 346, saturation: 65 },
  problem: { label: "问题", hue: 32, saturation: 70 },
  scenario: { label: "场景", hue: 172, saturation: 55 },
  asset: { label: "资产", hue: 214, saturation: 60 },
};

const ROOT_LIMIT = 10;
const CHILD_LIMIT = 10;
/** Children drawn after each parent. */
export const SHOWN_CHILDREN = 8;

const isCategory = (value: unknown): value is CloudCategory => typeof value === "string" && Object.hasOwn(CATEGORIES, value);
const isVolume = (value: unknown): value is SearchVolume => value === "high" || value === "medium" || value === "low";

/** Heat by position among the children: 1–3 high, 4–6 medium, then low. */
export const volumeAt = (index: number): SearchVolume => (index < 3 ? "high" : index < 6 ? "medium" : "low");

/** Entries of the research cycle's store; an unknown volume counts as low, an unknown category as product. */
export function cloudFromCycle(parents: readonly ParentKeyword[]): CloudEntry[] {
  return parents.map((parent) => ({
    parentKeyword: parent.parentKeyword,
    childKeywords: parent.childKeywords.map((child) => ({ word: child.word, searchVolume: isVolume(child.searchVolume) ? child.searchVolume : "low" })),
    category: isCategory(parent.category) ? parent.category : "product",
  }));
}

/** One collected root and its suggestion rows as an entry: the first 10 words other than the root. */
export function cloudEntryOfRoot(root: string, rows: readonly KeywordSuggestion[]): CloudEntry {
  const words = rows.map((row) => row.suggestion).filter((word) => typeof word === "string" && word !== "" && word !== root);
  return {
    parentKeyword: root,
    childKeywords: words.slice(0, CHILD_LIMIT).map((word, index) => ({ word, searchVolume: volumeAt(index) })),
    category: "product",
  };
}

/** The entries built from the service's collections; a root whose rows fail gives no children. */
export async function cloudFromService(): Promise<CloudEntry[]> {
  const collected = await getCollectedKeywords(20, 0);
  if (!collected.success) return [];
  const roots = collected.data.slice(0, ROOT_LIMIT).map((row) => row.root_keyword);
  return Promise.all(
    roots.map(async (root) => {
      const rows = await getSuggestionsByRoot(root).then(
        (answer) => (answer.success ? answer.data : []),
        () => [],
      );
      return cloudEntryOfRoot(root, rows);
    }),
  );
}

/** Repeated parent keywords dropped, the first kept. */
export function dedupeCloud(entries: readonly CloudEntry[]): CloudEntry[] {
  const seen = new Set<string>();
  return entries.filter((entry) => {
    if (seen.has(entry.parentKeyword)) return false;
    seen.add(entry.parentKeyword);
    return true;
  });
}

/** "{parents}母 · {children}子". */
export const cloudCounts = (entries: readonly CloudEntry[]) =>
  `${entries.length}母 · ${entries.reduce((total, entry) => total + entry.childKeywords.length, 0)}子`;

/** The categories present, in the legend's order. */
export const presentCategories = (entries: readonly CloudEntry[]) =>
  (Object.keys(CATEGORIES) as CloudCategory[]).filter((category) => entries.some((entry) => entry.category === category));

const CHILD_LOOK: Record<SearchVolume, { fontSize: number; opacity: number }> = {
  high: { fontSize: 11, opacity: 0.85 },
  medium: { fontSize: 10, opacity: 0.6 },
  low: { fontSize: 9, opacity: 0.4 },
};

export function parentStyle(category: CloudCategory) {
  const { hue, saturation } = CATEGORIES[category];
  return {
    color: `hsl(${hue}, ${saturation}%, 38%)`,
    textDecorationColor: `hsl(${hue}, ${saturation}%, 80%)`,
  };
}

export function childStyle(category: CloudCategory, volume: SearchVolume) {
  const { hue, saturation } = CATEGORIES[category];
  return { ...CHILD_LOOK[volume], color: `hsl(${hue}, ${Math.round(saturation * 0.7)}%, 42%)` };
}
