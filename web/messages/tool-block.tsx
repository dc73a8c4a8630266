// One tool call inside an assistant entry: a one-line summary that opens into its input and output.
import { ChevronDown, ChevronUp, Sparkles, Wrench } from "lucide-react";
import { memo, useEffect, useRef, useState } from "react";

import type { ToolBlock, ToolBlockStatus } from "../domain/agent/conversation/types";
import { useImageGenerationStore } from "../domain/images/image-generation-store";
import { cn } from "../ui/cn";
import { isImageLike } from "./image-like";
import { toolLabel } from "./tool-display-names";
import { ToolResultRenderer } from "./tool-result-renderer";
import { ToolStatusBadge } from "./tool-status";

const IMAGE_TOOL_MARKS = ["create_image_task", "generate_image", "edit_image", "drevla", "qwen"];
const IMAGE_INPUT_WORDS = ["generate", "draw", "image", "gemini", "drevla", "qwen"];

export function isImageTool(name: string): boolean {
  const lower = name.toLowerCase();
  return IMAGE_TOOL_MARKS.some((mark) => lower.includes(mark));
}

type Fields = Record<string, unknown>;

// An image tool's input names no pictures of its own (it asks for them), so besides the picture test
// a prompt sent to a tool named for images counts.
function isImageRequest(name: string, input: Fields): boolean {
  if (isImageLike(name, input)) return true;
  const lower = name.toLowerCase();
  return typeof input.prompt === "string" && IMAGE_INPUT_WORDS.some((word) => lower.includes(word));
}

/**
 * Image tools change what the image studio shows. When one of them moves on while the block is on
 * screen, the gallery is asked to open and the task list is reloaded. Blocks that merely appear
 * (an old conversation being opened) leave both alone.
 */
function useImageToolNotice(name: string, status: ToolBlockStatus) {
  const lastStatus = useRef(status);
  useEffect(() => {
    if (lastStatus.current === status) return;
    lastStatus.current = status;
    if (!isImageTool(name)) return;
    const store = useImageGenerationStore.getState();
    store.requestOpenGallery();
    void store.loadFromBackend();
  }, [name, status]);
}

const asText = (value: unknown) => (typeof value === "string" ? value : JSON.stringify(value, null, 2));

const isFilledObject = (value: unknown): value is Fields =>
  typeof value === "object" && value !== null && Object.keys(value).length > 0;

export interface ToolBlockViewProps {
  block: ToolBlock;
  defaultExpanded?: boolean;
}

export const ToolBlockView = memo(function ToolBlockView({ block, defaultExpanded = false }: ToolBlockViewProps) {
  const [expanded, setExpanded] = useState(defaultExpanded);
  useImageToolNotice(block.name, block.status);

  const label = toolLabel(block.name);
  const executing = block.status === "executing";
  const Chevron = expanded ? ChevronUp : ChevronDown;

  return (
    <div className={cn("my-1.5 rounded-lg border bg-muted/40 text-sm", expanded && "bg-card")} data-tool-call={block.toolCallId}>
      <button
        type="button"
        aria-expanded={expanded}
        onClick={() => setExpanded((open) => !open)}
        className="flex w-full min-w-0 items-center gap-2 px-3 py-1.5 text-left"
      >
        <Wrench className="size-3.5 shrink-0 text-muted-foreground" aria-hidden />
        {expanded ? (
          <span className="flex min-w-0 flex-1 items-baseline gap-2">
            <span className="font-medium">{label}</span>
            <code className="truncate text-xs text-muted-foreground">{block.name}</code>
            {!executing && block.duration !== undefined && (
              <span className="shrink-0 text-xs text-muted-foreground">{` • ${block.duration.toFixed(2)}s`}</span>
            )}
          </span>
        ) : (
          <span className="min-w-0 flex-1 truncate">{executing ? `正在 ${label}…` : label}</span>
        )}
        <ToolStatusBadge status={block.status} />
        <Chevron className="size-4 shrink-0 text-muted-foreground" aria-hidden />
      </button>
      {expanded && <ToolBlockDetails block={block} />}
    </div>
  );
});

function ToolBlockDetails({ block }: { block: ToolBlock }) {
  const { status, input, output } = block;
  return (
    <div className="flex flex-col gap-2 border-t px-3 py-2">
      <div className="text-xs text-muted-foreground">{"ID: " + block.toolCallId}</div>
      {isFilledObject(input) && (
        <section>
          <h4 className="mb-1 text-xs font-medium text-muted-foreground">Input</h4>
          <pre className="max-h-60 overflow-auto whitespace-pre-wrap break-words rounded-md bg-muted p-2 text-xs">
            {JSON.stringify(input, null, 2)}
          </pre>
        </section>
      )}
      {status === "planning" && <p className="text-xs text-muted-foreground">Generating input...</p>}
      {status === "executing" && (
        <>
          <p className="text-xs text-muted-foreground">Waiting for result...</p>
          {isImageRequest(block.name, input) && <ImageProgress input={input} />}
        </>
      )}
      {status !== "executing" && output !== undefined && (
        <section>
          <h4 className="mb-1 text-xs font-medium text-muted-foreground">Output</h4>
          {isImageLike(block.name, output) ? (
            <ToolResultRenderer toolName={block.name} toolCallId={block.toolCallId} input={input} output={output} />
          ) : (
            <pre className="max-h-60 overflow-auto whitespace-pre-wrap break-words rounded-md bg-muted p-2 text-xs">
              {asText(output)}
            </pre>
          )}
        </section>
      )}
    </div>
  );
}

function ImageProgress({ input }: { input: Fields }) {
  const service = typeof input.service === "string" && input.service ? input.service : "gemini";
  return (
    <div className="flex items-start gap-3 rounded-md border border-info/20 bg-info-soft p-3 text-info-on">
      <Sparkles className="mt-0.5 size-4 shrink-0 animate-pulse" aria-hidden />
      <div className="min-w-0 text-xs">
        <div className="font-medium">AI 图像绘制中...</div>
        <div className="mt-0.5 opacity-80">{service}</div>
        {typeof input.prompt === "string" && <div className="mt-1 line-clamp-3 break-words">{`“${input.prompt}”`}</div>}
      </div>
    </div>
  );
}
