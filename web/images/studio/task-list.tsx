// The studio's "任务中心" list: running tasks, failed ones with a hint and a retry, then every
// finished image; paging at the end, and a start screen while there is nothing at all.
import { AlertCircle, CheckCircle2, ImagePlus, Loader2, RotateCcw, Sparkles, Trash2, Wand2 } from "lucide-react";
import type { UIEvent } from "react";

import { Button } from "../../ui/button";
import { describeImageServiceError } from "../chat-session/describe-image-service-error";
import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import type { ImageTask } from "../../domain/images/image-tasks";
import { serviceLine } from "./service-line";
import { groupTasks } from "./task-groups";
import type { GalleryImage, ImageGeneration } from "./use-image-generation";

// Once the first extra page is in, reading past this share of the list loads the next one.
const LOAD_AT_SCROLL_SHARE = 0.8;

export interface TaskListProps {
  gen: ImageGeneration;
  onOpenImage: (index: number) => void;
  onRetry: (task: ImageTask) => void;
  onStart: () => void;
  onQuickStart: () => void;
}

function ServiceLineText({ task }: { task: ImageTask }) {
  const line = serviceLine(task);
  return (
    <p className="flex min-w-0 items-center gap-1 text-[11px] text-muted-foreground">
      <span className="font-medium text-foreground/80">{line.service}</span>
      {line.tag && <span className="truncate rounded bg-muted px-1">{line.tag}</span>}
      <span>{line.size}</span>
    </p>
  );
}

function GeneratingRow({ task }: { task: ImageTask }) {
  return (
    <li aria-label="生成中" className="flex items-start gap-3 rounded-lg border bg-card p-3">
      <div className="flex size-12 shrink-0 items-center justify-center rounded-md bg-muted">
        <Loader2 className="size-5 animate-spin text-primary" aria-hidden />
      </div>
      <div className="flex min-w-0 flex-1 flex-col gap-0.5">
        <span className="text-xs font-medium text-primary">生成中</span>
        <ServiceLineText task={task} />
        <p className="line-clamp-2 text-xs">{task.prompt || "正在生成图片..."}</p>
      </div>
    </li>
  );
}

function FailedRow({ task, onRetry, onDelete }: { task: ImageTask; onRetry: () => void; onDelete: () => void }) {
  const hint = describeImageServiceError(task.error);
  return (
    <li aria-label="失败" className="flex items-start gap-3 rounded-lg border border-danger/30 bg-danger-soft/40 p-3">
      <div className="flex size-12 shrink-0 items-center justify-center rounded-md bg-danger-soft">
        <AlertCircle className="size-5 text-danger" aria-hidden />
      </div>
      <div className="flex min-w-0 flex-1 flex-col gap-0.5">
        <span className="text-xs font-medium text-danger">失败</span>
        <ServiceLineText task={task} />
        <p className="line-clamp-2 text-xs">{task.prompt || "任务执行失败"}</p>
        {hint && (
          <p title={task.error} className="text-[11px] text-danger-on">
            {hint}
          </p>
        )}
        <div className="mt-1 flex gap-1">
          <Button size="sm" variant="outline" className="h-7" onClick={onRetry}>
            <RotateCcw />
            重试
          </Button>
          <Button size="sm" variant="ghost" className="h-7 text-danger" aria-label="删除任务" onClick={onDelete}>
            <Trash2 />
          </Button>
        </div>
      </div>
    </li>
  );
}

function ImageRow({ entry, onOpen, onDelete }: { entry: GalleryImage; onOpen: () => void; onDelete: () => void }) {
  return (
    <li aria-label="已完成" className="flex items-start gap-3 rounded-lg border bg-card p-3">
      <button type="button" aria-label="打开图片" onClick={onOpen} className="size-16 shrink-0 cursor-pointer overflow-hidden rounded-md bg-muted">
        <img src={entry.image.url} alt={entry.prompt} loading="lazy" className="size-full object-cover" />
      </button>
      <div className="flex min-w-0 flex-1 flex-col gap-0.5">
        <span className="flex items-center gap-1 text-xs font-medium text-success-on">
          <CheckCircle2 className="size-3.5" aria-hidden />
          已完成
        </span>
        <ServiceLineText task={entry.task} />
        <p className="line-clamp-2 text-xs">{entry.prompt}</p>
      </div>
      <Button size="sm" variant="ghost" className="h-7 text-danger" onClick={onDelete}>
        删除
      </Button>
    </li>
  );
}

function EmptyStart({ onStart, onQuickStart }: { onStart: () => void; onQuickStart: () => void }) {
  const quickStarts = [
    { title: "图片编辑", text: "修改现有图片", icon: ImagePlus },
    { title: "创意生成", text: "AI 自由创作", icon: Sparkles },
  ];
  return (
    <div className="flex flex-col items-center gap-4 px-6 py-10 text-center">
      <div className="flex size-14 items-center justify-center rounded-full bg-primary/10 text-primary">
        <Wand2 className="size-7" aria-hidden />
      </div>
      <div className="flex flex-col gap-1">
        <p className="text-sm font-semibold">开始创作你的图片</p>
        <p className="text-xs text-muted-foreground">在对话中让 AI 生成图片，或直接在下方选择创作方式</p>
      </div>
      <div className="grid w-full grid-cols-2 gap-2">
        {quickStarts.map(({ title, text, icon: Icon }) => (
          <button key={title} type="button" onClick={onQuickStart} className="flex cursor-pointer flex-col items-center gap-1 rounded-lg border bg-card p-3 hover:bg-accent">
            <Icon className="size-5 text-primary" aria-hidden />
            <span className="text-xs font-medium">{title}</span>
            <span className="text-[11px] text-muted-foreground">{text}</span>
          </button>
        ))}
      </div>
      <Button onClick={onStart}>立即开始</Button>
      <p className="text-[11px] text-muted-foreground">提示：在对话中说「帮我生成一张...的图片」也可以</p>
    </div>
  );
}

function PagingFooter({ imageCount, generatingCount }: { imageCount: number; generatingCount: number }) {
  const isLoading = useImageGenerationStore((state) => state.isLoading);
  const hasMore = useImageGenerationStore((state) => state.hasMore);
  const currentPage = useImageGenerationStore((state) => state.currentPage);
  const loadNextPage = useImageGenerationStore((state) => state.loadNextPage);
  if (imageCount === 0) return null;
  let content;
  if (currentPage === 1 && hasMore) {
    if (generatingCount > 0) content = `有 ${generatingCount} 个任务进行中...`;
    else if (isLoading) content = "加载中...";
    else
      content = (
        <Button size="sm" variant="outline" onClick={() => void loadNextPage()}>
          加载更多
        </Button>
      );
  } else if (isLoading) content = "加载中...";
  else if (!hasMore) content = "已加载全部任务";
  else return null;
  return <div className="flex justify-center py-3 text-xs text-muted-foreground">{content}</div>;
}

export function TaskList({ gen, onOpenImage, onRetry, onStart, onQuickStart }: TaskListProps) {
  const { generating, failed } = groupTasks(gen.tasks);
  const images = gen.allImages;

  const onScroll = (event: UIEvent<HTMLDivElement>) => {
    const { currentPage, hasMore, isLoading, loadNextPage } = useImageGenerationStore.getState();
    if (currentPage <= 1 || !hasMore || isLoading) return;
    const list = event.currentTarget;
    if (list.scrollTop + list.clientHeight >= list.scrollHeight * LOAD_AT_SCROLL_SHARE) void loadNextPage();
  };

  if (generating.length + failed.length + images.length === 0) {
    return (
      <div className="h-full overflow-y-auto">
        <EmptyStart onStart={onStart} onQuickStart={onQuickStart} />
      </div>
    );
  }

  return (
    <div onScroll={onScroll} className="h-full overflow-y-auto p-3">
      <Button className="mb-3 w-full" variant="outline" onClick={onStart}>
        <Wand2 />
        开始新的创作
      </Button>
      <ul className="flex flex-col gap-2">
        {generating.map((task) => (
          <GeneratingRow key={task.id} task={task} />
        ))}
        {failed.map((task) => (
          <FailedRow key={task.id} task={task} onRetry={() => onRetry(task)} onDelete={() => void gen.handleDelete(task.id)} />
        ))}
        {images.map((entry, index) => (
          <ImageRow key={entry.image.id} entry={entry} onOpen={() => onOpenImage(index)} onDelete={() => void gen.handleDelete(entry.taskId)} />
        ))}
      </ul>
      <PagingFooter imageCount={images.length} generatingCount={generating.length} />
    </div>
  );
}
