// The data service as the drafts tab calls it: every call answers a result, never throws. A
// failure the service reports keeps its message; a call that could not be made at all (no
// connection, a time-out, an unreadable answer) is logged and answers "网络错误".
import {
  type ContentPreviewResult,
  createDraft,
  deleteDraft,
  type Draft,
  type DraftBody,
  type DraftId,
  type DraftResult,
  listDrafts,
  previewContent,
  publishDraft,
  type PublishOptions,
  updateDraft,
  uploadDraftImage,
} from "../../lib/xiaohongshu-api";
import { eitherOk, type Envelope } from "../../lib/xiaohongshu-api/envelope";
import { createTagLogger } from "../../lib/tag-logger";

const log = createTagLogger("XiaohongshuData");

export type DataFailure = { success: false; message: string };

/** The answer of a call whose data nobody reads: whether it worked, and the service's words. */
export type DataOutcome = { success: true; message: string } | DataFailure;

export const NETWORK_ERROR = "网络错误";

function guarded<Args extends unknown[], Result>(name: string, call: (...args: Args) => Promise<Result>) {
  return async (...args: Args): Promise<Result | DataFailure> => {
    try {
      return await call(...args);
    } catch (error) {
      log.error(`${name} failed:`, error);
      return { success: false, message: NETWORK_ERROR };
    }
  };
}

const outcomeOf = (envelope: Envelope): DataOutcome =>
  eitherOk(envelope) ? { success: true, message: envelope.message ?? "" } : { success: false, message: envelope.message ?? "" };

export const xiaohongshuData = {
  listDrafts: guarded("listDrafts", (): Promise<DraftResult<Draft[]>> => listDrafts()),
  createDraft: guarded("createDraft", (body: DraftBody): Promise<DraftResult<Draft>> => createDraft(body)),
  updateDraft: guarded("updateDraft", (id: DraftId, body: DraftBody): Promise<DraftResult<Draft>> => updateDraft(id, body)),
  deleteDraft: guarded("deleteDraft", async (id: DraftId): Promise<DataOutcome> => outcomeOf(await deleteDraft(id))),
  publishDraft: guarded(
    "publishDraft",
    async (id: DraftId, options?: PublishOptions): Promise<DataOutcome> => outcomeOf(await publishDraft(id, options)),
  ),
  uploadDraftImage: guarded("uploadDraftImage", (base64: string): Promise<DraftResult<{ path: string }>> => uploadDraftImage(base64)),
  previewContent: guarded("previewContent", (payload: Record<string, unknown>): Promise<ContentPreviewResult> => previewContent(payload)),
};

export type XiaohongshuData = typeof xiaohongshuData;

/** The wrappers hold no state; every component gets the same object. */
export function useXiaohongshuData(): XiaohongshuData {
  return xiaohongshuData;
}
