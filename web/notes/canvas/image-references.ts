// Why each picture of a draft is there: a generated picture that joins the draft is bound to it
// in the cloud and gets an "image-task" reference. The work runs one job at a time, so a
// reconciliation after an append sees the append's reference and adds none of its own.
import { addNotebookReference, listNotebookReferences, type NotebookReferenceBody } from "../../lib/xiaohongshu-api";
import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import { bindImageTaskToDraft, type ImageTask } from "../../domain/images/image-tasks";
import { unwrapProxiedImageUrl } from "../draft-brief";

const PROMPT_CHARS = 30;

export function imageTaskLabel(task: Pick<ImageTask, "id" | "prompt">): string {
  const prompt = [...(task.prompt ?? "")];
  if (prompt.length === 0) return `任务 ${task.id.slice(-6)}`;
  return `AI 生图: ${prompt.slice(0, PROMPT_CHARS).join("")}${prompt.length > PROMPT_CHARS ? "…" : ""}`;
}

export function imageTaskReference(task: ImageTask, imageIndex: number, addedBy: "frontend-auto" | "frontend-reconcile"): NotebookReferenceBody {
  return {
    ref_kind: "image-task",
    ref_id: task.id,
    label: imageTaskLabel(task),
    role: "cover",
    draft_image_index: imageIndex,
    added_by: addedBy,
  };
}

/** The task that made a picture, compared by the address behind the image proxy. */
export function taskOfImage(address: string, tasks: Iterable<ImageTask>): ImageTask | undefined {
  const wanted = unwrapProxiedImageUrl(address);
  for (const task of tasks) {
    if (task.images.some((image) => image.url && unwrapProxiedImageUrl(image.url) === wanted)) return task;
  }
  return undefined;
}

// The cloud keeps draft ids as numbers; a text id that is one is sent as one.
const cloudDraftId = (draftId: string): number | string => (/^\d+$/.test(draftId) ? Number(draftId) : draftId);

const boundElsewhere = (task: ImageTask, draftId: string) => String(task.draftId ?? "") !== draftId;

async function added(draftId: string, body: NotebookReferenceBody): Promise<void> {
  const result = await addNotebookReference(draftId, body);
  if (!result.success) throw new Error(result.message);
}

const storeTasks = () => useImageGenerationStore.getState().tasks.values();

export interface ReconcileTarget {
  draftId: string;
  images: readonly string[];
}

export function createImageReferenceQueue() {
  let chain: Promise<void> = Promise.resolve();
  let reconcileQueued = false;
  // Pictures whose append still owes its own reference; a reconciliation that runs first (it may
  // have been queued before the append) leaves them to it.
  const appending = new Map<string, number>();
  const hold = (address: string, by: 1 | -1) => {
    const left = (appending.get(address) ?? 0) + by;
    if (left > 0) appending.set(address, left);
    else appending.delete(address);
  };

  const enqueue = (job: () => Promise<void>) => {
    chain = chain.then(job, job);
    return chain;
  };

  return {
    /** After `saved` settles: bind the task behind an appended picture and reference it. */
    afterAppend(draftId: string, address: string, imageIndex: number, saved: Promise<unknown>): Promise<void> {
      const held = unwrapProxiedImageUrl(address);
      hold(held, 1);
      return enqueue(async () => {
        await saved.catch(() => undefined);
        try {
          const task = taskOfImage(address, storeTasks());
          if (!task) return;
          if (boundElsewhere(task, draftId)) await bindImageTaskToDraft(task.id, cloudDraftId(draftId));
          await added(draftId, imageTaskReference(task, imageIndex, "frontend-auto"));
        } catch (error) {
          console.warn("[CanvasEditor] auto-attach/add-ref failed (non-fatal):", error);
        } finally {
          hold(held, -1);
        }
      });
    },

    /**
     * References every picture of the draft that a task made and that no reference names yet.
     * `target` is read when the job runs; a request while one waits to run is the same request.
     */
    reconcile(target: () => ReconcileTarget | null): Promise<void> {
      if (reconcileQueued) return chain;
      reconcileQueued = true;
      return enqueue(async () => {
        reconcileQueued = false;
        const now = target();
        if (!now) return;
        const tasks = [...storeTasks()];
        const matches = now.images.map((image) => taskOfImage(image, tasks));
        if (!matches.some(Boolean)) return;
        try {
          const listing = await listNotebookReferences(now.draftId, { refKind: "image-task" });
          if (!listing.success) throw new Error(listing.message);
          const referenced = new Set(listing.data.filter((ref) => ref.ref_kind === "image-task").map((ref) => String(ref.ref_id)));
          for (const [index, task] of matches.entries()) {
            if (!task || referenced.has(task.id) || appending.has(unwrapProxiedImageUrl(now.images[index]!))) continue;
            if (boundElsewhere(task, now.draftId)) {
              try {
                await bindImageTaskToDraft(task.id, cloudDraftId(now.draftId));
              } catch (error) {
                console.warn("[CanvasEditor] reconcile attachImageTaskDraft failed:", error);
              }
            }
            await added(now.draftId, imageTaskReference(task, index, "frontend-reconcile"));
            referenced.add(task.id);
          }
        } catch (error) {
          console.warn("[CanvasEditor] reconcile image-task refs failed (non-fatal):", error);
        }
      });
    },
  };
}
