// The benchmarks tab's calls to the data service, with the toasts they end in.
import { errorText } from "../../lib/error-text";
import {
  addNotebookReference,
  type EnrichedReferences,
  fetchQueriedUsers,
  fetchTrending,
  listNotebookReferences,
  type NotebookReference,
  type QueriedUser,
  removeNotebookReference,
} from "../../lib/xiaohongshu-api";
import type { BenchmarkAddition, PickableNote } from "./benchmark-picks";
import { pickableNoteOf } from "./benchmark-picks";

export type BenchmarkNotify = (message: string, tone: "info" | "warn" | "error") => void;

export interface BenchmarkListing {
  references: NotebookReference[];
  enriched: EnrichedReferences;
}

const PICKER_SIZE = 200;

/** The draft's references with their cards; null when the service could not be read. */
export async function loadBenchmarkReferences(draftId: string): Promise<BenchmarkListing | null> {
  try {
    const result = await listNotebookReferences(draftId, { enrich: true });
    if (!result.success) return null;
    return { references: result.data, enriched: "enriched" in result ? result.enriched : {} };
  } catch {
    return null;
  }
}

export async function addBenchmark(draftId: string, addition: BenchmarkAddition, notify: BenchmarkNotify): Promise<boolean> {
  try {
    const result = await addNotebookReference(draftId, addition.body);
    if (!result.success) {
      notify(`加入失败: ${result.message}`, "error");
      return false;
    }
    notify(addition.added, "info");
    return true;
  } catch (error) {
    notify(`加入失败: ${errorText(error)}`, "error");
    return false;
  }
}

export async function removeBenchmark(draftId: string, refId: number | string, notify: BenchmarkNotify): Promise<boolean> {
  try {
    const result = await removeNotebookReference(draftId, refId);
    if (!result.success) {
      notify(`移除失败: ${result.message || "未知错误"}`, "error");
      return false;
    }
    notify("已移除", "info");
    return true;
  } catch (error) {
    notify(`移除失败: ${errorText(error)}`, "error");
    return false;
  }
}

// The picker's lists; null when the service cannot give one (a pasted id still works then).
export async function loadCollectedBloggers(): Promise<QueriedUser[] | null> {
  try {
    const result = await fetchQueriedUsers(PICKER_SIZE, 0);
    return result.success ? result.data : null;
  } catch {
    return null;
  }
}

export async function loadLibraryNotes(): Promise<PickableNote[] | null> {
  try {
    const page = await fetchTrending(1, PICKER_SIZE, undefined, undefined, false, false, false);
    return page.items.flatMap((item) => pickableNoteOf(item) ?? []);
  } catch {
    return null;
  }
}
