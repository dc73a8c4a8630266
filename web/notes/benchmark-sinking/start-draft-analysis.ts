// After benchmarks were sunk into a draft for analysis: the workbench opens that draft on the
// canvas and the immersive chat gets the request, behind an ACTION marker that shows as a card.
import { buildActionMarker } from "../../domain/message-markers";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import type { SinkOutcome } from "./sink-benchmarks";

export const LIBRARY_ANALYSIS_ACTION = "analyze-batch-from-library";

/** Sets up the workbench for the draft and asks `text`; the caller then goes to the chat. */
export function startDraftAnalysis(outcome: SinkOutcome, text: string): void {
  const layout = useWorkspaceLayoutStore.getState();
  layout.setLayoutMode("canvas");
  layout.setPendingDraftId(String(outcome.targetDraftId));
  layout.open("xhs-drafts");
  layout.requestOpen("xhs-drafts");
  // The request is about this draft: it waits until the draft is open, never going to the
  // session of the draft open before or to the planner meanwhile.
  layout.setPendingImmersiveMessage(
    buildActionMarker(LIBRARY_ANALYSIS_ACTION, { bloggers: String(outcome.bloggerIds.length), notes: String(outcome.noteIds.length) }, text),
    String(outcome.targetDraftId),
  );
}
