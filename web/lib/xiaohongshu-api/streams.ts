// The service's two event streams: the progress of note collection, and the log of suggestion
// collection (which the keyword research page opens itself).
import { localServiceUrl } from "../local-service-url";

export type CollectProgressType =
  | "batch_start"
  | "note_collecting"
  | "note_collected"
  | "note_skipped"
  | "batch_done"
  | "comment_page"
  | "comment_rate_limited";

export interface CollectedNoteSummary {
  note_id: string;
  title: string;
  cover_url: string;
  likes: number;
  collects: number;
  comments: number;
  content_type: string;
  author_name: string;
}

export interface CollectProgressEvent {
  type: CollectProgressType;
  /** The batch's search keyword, or "profile:" and a user id for one blogger's notes. */
  keyword?: string;
  noteTotal?: number;
  /** 1-based. */
  noteIndex?: number;
  note?: CollectedNoteSummary;
  totalCollected?: number;
  commentNoteId?: string;
  commentPage?: number;
  commentCollected?: number;
  /** Negative or missing when the total is not known. */
  commentTarget?: number;
  /** False on the last page. */
  commentHasMore?: boolean;
  commentRateLimitMsg?: string;
}

export interface CollectLogMessage {
  text: string;
  data?: {
    words: string[];
    new: number;
    total: number;
    highFreqTop10: [string, number][];
  };
}

// One connection per subscriber. Errors are left to the EventSource, which reconnects by itself.
export function subscribeCollectProgress(callback: (event: CollectProgressEvent) => void): () => void {
  const source = new EventSource(localServiceUrl("/v1/notes/collect-progress"));
  source.onmessage = (message: MessageEvent<string>) => {
    let event: CollectProgressEvent;
    try {
      event = JSON.parse(message.data) as CollectProgressEvent;
    } catch {
      return;
    }
    callback(event);
  };
  return () => source.close();
}

export function getCollectLogsUrl(): string {
  return localServiceUrl("/v1/suggestions/logs");
}
