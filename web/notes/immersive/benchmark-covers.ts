// The benchmark notes' covers of a draft, which the pane prepares and lists to the agent.
import { listNotebookReferences, type EnrichedReferences } from "../../lib/xiaohongshu-api";

export function coversOf(enriched: EnrichedReferences): string[] {
  const covers = new Set<string>();
  for (const card of Object.values(enriched)) {
    if (typeof card.cover === "string" && card.cover !== "") covers.add(card.cover);
  }
  return [...covers];
}

export async function loadBenchmarkCovers(draftId: string): Promise<string[]> {
  const answer = await listNotebookReferences(draftId, { enrich: true });
  if (!answer.success) throw new Error(answer.message);
  return "enriched" in answer ? coversOf(answer.enriched) : [];
}

export const sameList = (a: readonly string[], b: readonly string[]) => a.length === b.length && a.every((value, i) => value === b[i]);
