// The drawer's references mode, in order: the benchmark pictures that can become the note's own,
// the topic and report references, image references bound to no picture, the draft's pictures
// with what explains them, the image form, and the draft's running and unused finished tasks.
import { Download, Wand2 } from "lucide-react";
import type { ReactNode } from "react";

import type { EnrichedReferences, NotebookRefKind, NotebookReference } from "../../lib/xiaohongshu-api";
import type { ImageTask } from "../../domain/images/image-tasks";
import { ImageGallery, type ImageUse } from "../../messages";
import { Button } from "../../ui/button";
import { referenceKindLabels } from "../labels";
import { ConfirmDeleteButton } from "./confirm-delete-button";
import { ReferenceCard } from "./reference-card";
import {
  benchmarkAssets,
  type BenchmarkImage,
  cardOf,
  generatingView,
  imageBasisRows,
  referenceName,
  taskReferenceText,
  taskService,
  textOf,
  unboundImageReferences,
  unusedCompletedTasks,
} from "./reference-view";

export interface ReferenceSectionsProps {
  references: NotebookReference[];
  enriched: EnrichedReferences;
  draftImages: string[];
  /** The draft's tasks, newest first. */
  tasks: ImageTask[];
  taskById: (id: string) => ImageTask | undefined;
  canAppend: boolean;
  importing: string | null;
  sendingTaskId: string | null;
  imageForm: ReactNode;
  onImport: (image: BenchmarkImage) => void;
  onEdit: (address: string) => void;
  onOpenReference: (reference: NotebookReference) => void;
  onDeleteReference: (reference: NotebookReference) => void;
  onSelectImage: (taskId: string, imageId: string) => void;
  onRegenerate: (task: ImageTask) => void;
  onUseImage: (address: string, use: ImageUse) => void;
  onSendToChat: (task: ImageTask) => void;
}

function Section({ title, trailing, children }: { title: string; trailing?: ReactNode; children: ReactNode }) {
  return (
    <section aria-label={title} className="flex flex-col gap-1.5">
      <h3 className="flex items-center gap-1.5 text-xs font-semibold text-muted-foreground">
        {title}
        {trailing}
      </h3>
      {children}
    </section>
  );
}

const smallAction = "inline-flex cursor-pointer items-center gap-0.5 rounded bg-white/90 px-1.5 py-0.5 text-[10px] font-medium text-slate-800 shadow-sm hover:bg-white disabled:cursor-wait disabled:opacity-70";

function BenchmarkPool({ references, enriched, canAppend, importing, onImport, onEdit }: ReferenceSectionsProps) {
  const groups = benchmarkAssets(references, enriched);
  if (groups.length === 0) return null;
  return (
    <Section title="对标素材池">
      {groups.map((group) => (
        <div key={group.refId} className="flex flex-col gap-1 rounded-lg border bg-card p-2">
          <div className="flex items-baseline gap-1.5 text-xs">
            <span className="min-w-0 flex-1 truncate font-medium">{group.title}</span>
            {group.author && <span className="shrink-0 text-muted-foreground">@{group.author}</span>}
            <span className="shrink-0 text-[10px] text-muted-foreground">{group.images.length} 张</span>
          </div>
          <ul className="grid grid-cols-3 gap-1.5">
            {group.images.map((image) => (
              <li key={image.source} className="group relative aspect-[3/4] overflow-hidden rounded-md bg-muted">
                <img src={image.display} alt={image.label} className="size-full object-cover" />
                <span className="absolute top-1 left-1 rounded bg-black/55 px-1 text-[9px] text-white">{image.label}</span>
                <div className="absolute inset-x-0 bottom-0 flex flex-wrap justify-center gap-1 bg-gradient-to-t from-black/60 to-transparent p-1">
                  <button type="button" className={smallAction} title="基于这张对标图改一版自己的" onClick={() => onEdit(image.display)}>
                    <Wand2 className="size-2.5" aria-hidden />
                    改图
                  </button>
                  {canAppend ? (
                    <button
                      type="button"
                      className={smallAction}
                      disabled={importing !== null}
                      title="下载到本地图床后加为本篇配图 (不直接外链 XHS, 防防盗链 / token 失效)"
                      onClick={() => onImport(image)}
                    >
                      <Download className="size-2.5" aria-hidden />
                      {importing === image.display ? "导入中…" : "加为配图"}
                    </button>
                  ) : (
                    <span className="rounded bg-black/55 px-1 text-[9px] text-white">仅参考</span>
                  )}
                </div>
              </li>
            ))}
          </ul>
        </div>
      ))}
    </Section>
  );
}

function CardList({ title, references, props }: { title: string; references: NotebookReference[]; props: ReferenceSectionsProps }) {
  if (references.length === 0) return null;
  return (
    <Section title={title}>
      <ul className="flex flex-col gap-1.5">
        {references.map((reference) => (
          <ReferenceCard
            key={reference.id}
            reference={reference}
            card={cardOf(props.enriched, reference)}
            onOpen={() => props.onOpenReference(reference)}
            onDelete={() => props.onDeleteReference(reference)}
          />
        ))}
      </ul>
    </Section>
  );
}

function ImageReferenceLine({ reference, props }: { reference: NotebookReference; props: ReferenceSectionsProps }) {
  const isTask = reference.ref_kind === "image-task";
  const task = isTask ? props.taskById(textOf(reference.ref_id)) : undefined;
  const author = reference.ref_kind === "note" ? textOf(cardOf(props.enriched, reference)?.authorName) : "";
  return (
    <li className="flex items-center gap-1.5 text-[11px]">
      <span className="shrink-0 rounded bg-muted px-1 text-[10px] text-muted-foreground">{referenceKindLabels[reference.ref_kind] ?? reference.ref_kind}</span>
      <button
        type="button"
        className="min-w-0 flex-1 cursor-pointer truncate text-left hover:text-primary"
        title={textOf(reference.ref_id)}
        onClick={() => props.onOpenReference(reference)}
      >
        {isTask ? taskReferenceText(textOf(reference.ref_id), task?.prompt) : referenceName(reference, cardOf(props.enriched, reference))}
      </button>
      {task && taskService(task) && <span className="shrink-0 text-muted-foreground">{taskService(task)}</span>}
      {author && <span className="shrink-0 text-muted-foreground">@{author}</span>}
      {!isTask && reference.role && <span className="shrink-0 text-muted-foreground">· {reference.role}</span>}
      <ConfirmDeleteButton onConfirm={() => props.onDeleteReference(reference)} label="删除引用" />
    </li>
  );
}

function ImageBasis(props: ReferenceSectionsProps) {
  const rows = imageBasisRows(props.draftImages, props.references);
  if (rows.length === 0) return null;
  return (
    <Section title="配图依据">
      <ul className="flex flex-col gap-1.5">
        {rows.map((row) => (
          <li key={`${row.index}-${row.address}`} data-testid="image-basis" className="flex gap-2 rounded-lg border bg-card p-2">
            <img src={row.address} alt={`配图 ${row.index + 1}`} className="h-16 w-12 shrink-0 rounded bg-muted object-cover" />
            <div className="flex min-w-0 flex-1 flex-col gap-1">
              <div className="flex items-center gap-1.5 text-xs">
                <span className="font-mono font-medium">#{row.index + 1}</span>
                {row.index === 0 && <span className="rounded bg-primary/10 px-1 text-[10px] text-primary">封面</span>}
                <Button size="sm" variant="ghost" className="ml-auto h-6 px-1.5 text-[11px]" onClick={() => props.onEdit(row.address)}>
                  <Wand2 aria-hidden />
                  改图
                </Button>
              </div>
              {row.references.length > 0 ? (
                <ul className="flex flex-col gap-0.5">
                  {row.references.map((reference) => (
                    <ImageReferenceLine key={reference.id} reference={reference} props={props} />
                  ))}
                </ul>
              ) : (
                <p className="text-[11px] text-muted-foreground">暂无来源标记</p>
              )}
              {row.rationale && <p className="line-clamp-2 text-[11px] text-muted-foreground">{row.rationale}</p>}
            </div>
          </li>
        ))}
      </ul>
    </Section>
  );
}

function Generating({ tasks }: { tasks: ImageTask[] }) {
  const { shown, more } = generatingView(tasks);
  if (shown.length === 0) return null;
  return (
    <Section title="生图进行中">
      <ul className="flex flex-col gap-1">
        {shown.map((task) => (
          <li key={task.id} data-testid="generating-task" className="flex items-center gap-1.5 rounded-md border bg-card px-2 py-1.5 text-[11px]">
            <span className="size-1.5 shrink-0 animate-pulse rounded-full bg-info" aria-hidden />
            <span className="shrink-0 font-mono">#{task.id.slice(-6)}</span>
            <span className="shrink-0 text-muted-foreground">{taskService(task)}</span>
            <span className="min-w-0 flex-1 truncate">{task.prompt || "(无 prompt)"}</span>
          </li>
        ))}
      </ul>
      {more > 0 && <p className="text-[11px] text-muted-foreground">还有 {more} 条进行中…</p>}
    </Section>
  );
}

function Generated(props: ReferenceSectionsProps) {
  const unused = unusedCompletedTasks(props.tasks, props.draftImages);
  if (unused.length === 0) return null;
  return (
    <Section title="已完成生图">
      {unused.map((task) => (
        <div key={task.id} data-testid="generated-task" className="flex flex-col">
          <ImageGallery
            compact
            images={task.images}
            prompt={task.prompt}
            onSelect={(imageId) => props.onSelectImage(task.id, imageId)}
            onRegenerate={() => props.onRegenerate(task)}
            onUseImage={props.onUseImage}
          />
          <Button size="sm" variant="outline" disabled={props.sendingTaskId !== null} onClick={() => props.onSendToChat(task)}>
            {props.sendingTaskId === task.id ? "处理中..." : "加入对话让 AI 看"}
          </Button>
        </div>
      ))}
    </Section>
  );
}

const LISTED_KINDS: readonly NotebookRefKind[] = ["selection-topic", "track-report"];
const UNBOUND_KINDS: readonly NotebookRefKind[] = ["image-task", "media-image"];

export function ReferenceSections(props: ReferenceSectionsProps) {
  const empty = props.references.length === 0 && props.draftImages.length === 0 && !props.tasks.some((task) => task.status === "generating");
  return (
    <div className="flex flex-col gap-4">
      {empty && (
        <div className="flex flex-col gap-1 px-2 py-6 text-center text-xs text-muted-foreground">
          <p className="text-sm font-medium text-foreground">还没有引用任何素材</p>
          <p>AI 在协作中引用的博主 / 笔记 / 选题 / 配图都会自动出现在这里。</p>
        </div>
      )}
      <BenchmarkPool {...props} />
      {LISTED_KINDS.map((kind) => (
        <CardList key={kind} title={referenceKindLabels[kind]} references={props.references.filter((reference) => reference.ref_kind === kind)} props={props} />
      ))}
      {UNBOUND_KINDS.map((kind) => (
        <CardList key={kind} title={`${referenceKindLabels[kind]} (未绑配图)`} references={unboundImageReferences(props.references, kind)} props={props} />
      ))}
      <ImageBasis {...props} />
      <Section title="新建生图">{props.imageForm}</Section>
      <Generating tasks={props.tasks} />
      <Generated {...props} />
    </div>
  );
}
