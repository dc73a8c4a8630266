// The research cycle an earlier version of the app kept under "research-cycle-storage". Nothing
// writes it any more; the research pages only read its parent keywords and its current report,
// and a missing or unreadable value counts as no data.
import { create } from "zustand";

import { readStored } from "../../lib/stored-value";

export const RESEARCH_CYCLE_KEY = "research-cycle-storage";

export interface ChildKeyword {
  word: string;
  searchVolume?: string;
}

export interface ParentKeyword {
  parentKeyword: string;
  childKeywords: ChildKeyword[];
  category?: string;
}

export interface ResearchCycleState {
  cycleState: unknown;
  cycleHistory: unknown[];
  keyword: { parentKeywords: ParentKeyword[]; jtbdClusters: unknown[]; collectProgress: unknown };
  competitor: unknown;
  bloggerMapHistory: unknown[];
  report: { currentReport: unknown; reportHistory: unknown[]; contentDirection: unknown };
}

const EMPTY: ResearchCycleState = {
  cycleState: null,
  cycleHistory: [],
  keyword: { parentKeywords: [], jtbdClusters: [], collectProgress: null },
  competitor: null,
  bloggerMapHistory: [],
  report: { currentReport: null, reportHistory: [], contentDirection: null },
};

const record = (value: unknown): Record<string, unknown> =>
  value !== null && typeof value === "object" && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

function parentKeywordsOf(value: unknown): ParentKeyword[] {
  return list(value).flatMap((entry) => {
    const fields = record(entry);
    if (typeof fields.parentKeyword !== "string" || fields.parentKeyword === "") return [];
    const childKeywords = list(fields.childKeywords).flatMap((child) => {
      const word = record(child).word;
      return typeof word === "string" && word !== "" ? [{ ...record(child), word } as ChildKeyword] : [];
    });
    return [{ ...fields, parentKeyword: fields.parentKeyword, childKeywords } as ParentKeyword];
  });
}

/** The stored cycle in the form the persisted store wrote it ({state, version}), read defensively. */
export function readResearchCycle(text: string | null): ResearchCycleState {
  if (text === null) return EMPTY;
  let stored: Record<string, unknown>;
  try {
    stored = record(record(JSON.parse(text)).state);
  } catch {
    return EMPTY;
  }
  const keyword = record(stored.keyword);
  const report = record(stored.report);
  return {
    cycleState: stored.cycleState ?? null,
    cycleHistory: list(stored.cycleHistory),
    keyword: {
      parentKeywords: parentKeywordsOf(keyword.parentKeywords),
      jtbdClusters: list(keyword.jtbdClusters),
      collectProgress: keyword.collectProgress ?? null,
    },
    competitor: stored.competitor ?? null,
    bloggerMapHistory: list(stored.bloggerMapHistory),
    report: {
      currentReport: report.currentReport ?? null,
      reportHistory: list(report.reportHistory),
      contentDirection: report.contentDirection ?? null,
    },
  };
}

export const useResearchCycleStore = create<ResearchCycleState>()(() => readResearchCycle(readStored(RESEARCH_CYCLE_KEY)));

export const selectParentKeywords = (state: ResearchCycleState) => state.keyword.parentKeywords;
export const selectHasParentKeywords = (state: ResearchCycleState) => state.keyword.parentKeywords.length > 0;
export const selectHasCurrentReport = (state: ResearchCycleState) => {
  const current = state.report.currentReport;
  return current !== null && current !== undefined && current !== "" && !(typeof current === "object" && Object.keys(current).length === 0);
};
