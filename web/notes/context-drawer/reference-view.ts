// What the reference list shows of a draft's references, their enrichment cards and the draft's
// image tasks: names, figures, the benchmark images that can become the note's own, the images
// with the references that explain them, and which tasks are still running or left unused.
import { compactCount } from "../../lib/compact-count";
import { proxiedImageUrl } from "../../lib/image-utils";
import type { EnrichedReferences, NotebookRefKind, NotebookReference } from "../../lib/xiaohongshu-api";
import type { ImageTask } from "../../domain/images/image-tasks";
import { isBookkeepingRationale } from "../benchmarks/benchmark-entries";
import { unwrapProxiedImageUrl } from "../draft-brief";

export type Card = Record<string, unknown>;

export const textOf = (value: unknown): string => (typeof value === "string" ? value : typeof value === "number" ? String(value) : "");
const textsOf = (value: unknown): string[] => (Array.isArray(value) ? value.filter((item): item is string => typeof item === "string" && item !== "") : []);

export const cardOf = (enriched: EnrichedReferences, reference: Pick<NotebookReference, "ref_kind" | "ref_id">): Card | undefined =>
  enriched[`${reference.ref_kind}:${reference.ref_id}`];

/** The first 8 characters and "…" for an id longer than 12; shorter ids as they are. */
export const shortId = (id: string) => (id.length > 12 ? `${id.slice(0, 8)}…` : id);

export const referenceName = (reference: NotebookReference, card: Card | undefined) =>
  textOf(card?.name) || textOf(reference.label) || shortId(textOf(reference.ref_id));

/** The rationale to show; the service's own bookkeeping is never shown. */
export function shownRationale(reference: Pick<NotebookReference, "rationale">): string {
  const rationale = textOf(reference.rationale);
  return isBookkeepingRationale(rationale) ? "" : rationale;
}

/** "—" for no figure, else the platform's short form ("{x.x}k", "{x.x}w"). */
export function referenceFigure(value: unknown): string {
  const number = typeof value === "number" ? value : typeof value === "string" && value.trim() !== "" ? Number(value) : NaN;
  return Number.isFinite(number) ? compactCount(number) : "—";
}

/** A CES tier the level badge can show, or nothing. */
export function cesLevel(value: unknown): "S" | "A" | "B" | undefined {
  const tier = textOf(value).trim().toUpperCase();
  return tier === "S" || tier === "A" || tier === "B" ? tier : undefined;
}

export const CLICKABLE_KINDS: ReadonlySet<NotebookRefKind> = new Set(["blogger", "note", "selection-topic", "track-report"]);
export const IMAGE_KINDS: ReadonlySet<NotebookRefKind> = new Set(["image-task", "media-image"]);

const firstCharacters = (text: string, count: number) => {
  const characters = Array.from(text);
  return characters.length > count ? `${characters.slice(0, count).join("")}…` : text;
};

/** How an image-task reference reads: its prompt's start, or the end of its task id. */
export const taskReferenceText = (taskId: string, prompt: string | undefined) =>
  prompt ? `生图: ${firstCharacters(prompt, 30)}` : `任务 ${taskId.slice(-6)}`;

export interface BenchmarkImage {
  /** The platform's own address, for the import and the editor. */
  source: string;
  /** Where the page can show it. */
  display: string;
  label: string;
}

export interface BenchmarkAssetGroup {
  refId: string;
  title: string;
  author: string;
  images: BenchmarkImage[];
}

/** Every enriched note reference's pictures (its image list, else its cover), one group per note. */
export function benchmarkAssets(references: readonly NotebookReference[], enriched: EnrichedReferences): BenchmarkAssetGroup[] {
  return references.flatMap((reference) => {
    if (reference.ref_kind !== "note") return [];
    const card = cardOf(enriched, reference);
    if (!card) return [];
    const list = textsOf(card.imageList);
    const sources = list.length > 0 ? list : textsOf([card.cover]);
    if (sources.length === 0) return [];
    const refId = textOf(reference.ref_id);
    return [
      {
        refId,
        title: textOf(card.name) || textOf(reference.label) || `笔记 ${refId}`,
        author: textOf(card.authorName),
        images: sources.map((source, index) => ({
          source,
          display: proxiedImageUrl(source),
          label: index === 0 ? "对标·封面" : `对标·内页${index}`,
        })),
      },
    ];
  });
}

const hasImageIndex = (reference: NotebookReference) => typeof reference.draft_image_index === "number";

/** Image references that explain no particular draft image. */
export const unboundImageReferences = (references: readonly NotebookReference[], kind: NotebookRefKind) =>
  references.filter((reference) => reference.ref_kind === kind && !hasImageIndex(reference));

export interface ImageBasisRow {
  index: number;
  address: string;
  references: NotebookReference[];
  /** The first rationale among them that is not the service's bookkeeping. */
  rationale: string;
}

export function imageBasisRows(draftImages: readonly string[], references: readonly NotebookReference[]): ImageBasisRow[] {
  return draftImages.map((address, index) => {
    const mine = references.filter((reference) => reference.draft_image_index === index);
    return { index, address, references: mine, rationale: mine.map(shownRationale).find((text) => text !== "") ?? "" };
  });
}

/** The draft's tasks, newest first. The service may answer the draft id as a number or as text. */
export function tasksOfDraft(tasks: Iterable<ImageTask>, draftId: string): ImageTask[] {
  return [...tasks].filter((task) => task.draftId !== null && String(task.draftId) === draftId).sort((a, b) => b.createdAt - a.createdAt);
}

export const GENERATING_SHOWN = 3;
export const UNUSED_SHOWN = 5;

export function generatingView(tasks: readonly ImageTask[]): { shown: ImageTask[]; more: number } {
  const generating = tasks.filter((task) => task.status === "generating");
  return { shown: generating.slice(0, GENERATING_SHOWN), more: Math.max(0, generating.length - GENERATING_SHOWN) };
}

/** Finished tasks with at least one picture the draft does not use yet, compared without the proxy. */
export function unusedCompletedTasks(tasks: readonly ImageTask[], draftImages: readonly string[]): ImageTask[] {
  const used = new Set(draftImages.map(unwrapProxiedImageUrl));
  return tasks
    .filter((task) => task.status === "completed" && task.images.some((image) => image.url !== "" && !used.has(unwrapProxiedImageUrl(image.url))))
    .slice(0, UNUSED_SHOWN);
}

/** The service a task was made with, as its parameters keep it. */
export const taskService = (task: ImageTask): string => textOf(task.params.service);
