// One reply of the agent: who answers, its text, tool calls and pictures in order, and what the
// user can do with it.
import { Copy, FilePlus2, RefreshCw, Square, ThumbsDown, ThumbsUp } from "lucide-react";
import { memo, type ReactNode } from "react";

import type { AssistantEntry as AssistantEntryRecord } from "../domain/agent/conversation/types";
import { isImageIcon, RoleIcon } from "../roles";
import { cn } from "../ui/cn";
import { ImageBlockView } from "./image-block";
import { MessageContent } from "./message-content";
import { isPlainText } from "./plain-text";
import { ToolBlockView } from "./tool-block";
import { useHover } from "./use-hover";

export interface AssistantEntryProps {
  entry: AssistantEntryRecord;
  /** The conversation's streamed text; only the entry holding the current text block reads it. */
  streamingText?: string;
  currentTextBlockId?: string | null;
  onStop?: () => void;
  onCopy?: (text: string, entry: AssistantEntryRecord) => void;
  onRegenerate?: (entry: AssistantEntryRecord) => void;
  onLike?: (entry: AssistantEntryRecord) => void;
  onDislike?: (entry: AssistantEntryRecord) => void;
  onOpenAsDraft?: (text: string) => void;
  agentIcon?: string;
  agentName?: string;
  agentIconBg?: string;
}

const WAITING_LOOK = new Set(["queued", "processing", "thinking"]);

/** The reply's text as the user would copy it: its text blocks, a blank line between them. */
export function replyText(entry: AssistantEntryRecord): string {
  return entry.blocks
    .flatMap((block) => (block.type === "text" ? [block.content] : []))
    .join("\n\n")
    .trim();
}

function holdsBlock(entry: AssistantEntryRecord, id: string | null | undefined): boolean {
  if (!id) return false;
  const blocks = entry.blocks;
  for (let index = 0; index < blocks.length; index++) if (blocks[index]!.id === id) return true;
  return false;
}

// The current text block of the conversation, when it is in this entry.
function streamedBlockOf(props: AssistantEntryProps): string | null {
  return holdsBlock(props.entry, props.currentTextBlockId) ? props.currentTextBlockId! : null;
}

// Every delta re-renders the owner with a new streaming text; entries other than the one it streams
// into compare equal and are skipped. This runs for every entry on every delta, so it is written
// out in full: no loops over keys, no allocations.
function sameProps(previous: AssistantEntryProps, next: AssistantEntryProps): boolean {
  if (
    previous.entry !== next.entry ||
    previous.onStop !== next.onStop ||
    previous.onCopy !== next.onCopy ||
    previous.onRegenerate !== next.onRegenerate ||
    previous.onLike !== next.onLike ||
    previous.onDislike !== next.onDislike ||
    previous.onOpenAsDraft !== next.onOpenAsDraft ||
    previous.agentIcon !== next.agentIcon ||
    previous.agentName !== next.agentName ||
    previous.agentIconBg !== next.agentIconBg
  ) {
    return false;
  }
  if (previous.currentTextBlockId === next.currentTextBlockId) {
    return previous.streamingText === next.streamingText || !holdsBlock(next.entry, next.currentTextBlockId);
  }
  return !holdsBlock(next.entry, previous.currentTextBlockId) && !holdsBlock(next.entry, next.currentTextBlockId);
}

// Static class names: a long conversation mounts thousands of entries, and merging classes per
// entry shows in that time. The accent bar is the entry's own border; only an entry that is waiting
// gets an extra, pulsing element over it. The bottom padding is the footer's place, so that the list
// does not move when it comes and goes. Its margins collapse with its neighbours', which the list
// is told by data-entry-margin.
const ENTRY_CLASS = "relative my-2 ml-1 border-l-2 border-primary/25 px-4 pb-8";
const BADGE_CLASS = "mr-2 inline-block size-6 overflow-hidden rounded-full text-center align-middle leading-6";

export const AssistantEntry = memo(function AssistantEntry(props: AssistantEntryProps) {
  const { entry, agentIcon, agentIconBg } = props;
  const streamedBlock = streamedBlockOf(props);
  const waiting = WAITING_LOOK.has(entry.status);
  const [hovered, hoverHandlers] = useHover();
  const name = props.agentName || "Agent";

  return (
    <div {...hoverHandlers} data-entry={entry.id} data-entry-margin="" className={ENTRY_CLASS}>
      {waiting && <span aria-hidden className="absolute -left-0.5 inset-y-0 w-0.5 animate-pulse bg-primary" />}
      <div className="mb-1 text-sm font-medium leading-6">
        <AgentBadge icon={agentIcon} name={name} background={agentIconBg} />
        {name}
        {waiting && <WaitingDots />}
      </div>
      {entry.blocks.map((block) => {
        switch (block.type) {
          case "text": {
            const streamed = block.id === streamedBlock;
            return (
              <TextBlockView key={block.id} text={streamed ? props.streamingText ?? "" : block.content} streaming={block.status === "streaming"} />
            );
          }
          case "tool":
            return <ToolBlockView key={block.id} block={block} />;
          case "image":
            return <ImageBlockView key={block.id} block={block} />;
        }
      })}
      {hovered && <Footer {...props} />}
    </div>
  );
}, sameProps);

// Emoji and other text icons are drawn here directly; only pictures need the role icon loader.
function AgentBadge({ icon, name, background }: { icon?: string; name: string; background?: string }) {
  if (icon && isImageIcon(icon)) return <RoleIcon icon={icon} name={name} className={cn(BADGE_CLASS, "bg-muted", background)} />;
  return (
    <span role="img" aria-label={name} className={`${BADGE_CLASS} ${background || "bg-muted"} ${icon ? "font-emoji text-sm" : "text-[10px] font-semibold"}`}>
      {icon || "AI"}
    </span>
  );
}

// Drawn only while the pointer is over the entry, so its handlers cost nothing before that.
function Footer({ entry, onStop, onCopy, onRegenerate, onLike, onDislike, onOpenAsDraft }: AssistantEntryProps) {
  const busy = entry.status !== "completed";
  return (
    <div className="absolute bottom-0.5 left-3 flex h-7 items-center gap-1">
      {busy && onStop && <FooterButton icon={<Square />} label="停止" onClick={onStop} />}
      {onCopy && <FooterButton icon={<Copy />} label="复制" onClick={() => onCopy(replyText(entry), entry)} />}
      {!busy && onRegenerate && <FooterButton icon={<RefreshCw />} label="重新生成" onClick={() => onRegenerate(entry)} />}
      {!busy && onOpenAsDraft && (
        <FooterButton
          icon={<FilePlus2 />}
          label="开为草稿"
          title="基于本条回复开一份新草稿（选题理由自动预填）"
          onClick={() => onOpenAsDraft(replyText(entry))}
        />
      )}
      {onLike && <FooterButton icon={<ThumbsUp />} label="赞" onClick={() => onLike(entry)} />}
      {onDislike && <FooterButton icon={<ThumbsDown />} label="踩" onClick={() => onDislike(entry)} />}
    </div>
  );
}

function WaitingDots() {
  return (
    <span className="ml-2 inline-flex items-center gap-0.5 align-middle" role="status" aria-label="等待回复">
      {["0ms", "150ms", "300ms"].map((delay) => (
        <span key={delay} className="size-1.5 animate-bounce rounded-full bg-primary/60" style={{ animationDelay: delay }} />
      ))}
    </span>
  );
}

function FooterButton({ icon, label, title, onClick }: { icon: ReactNode; label: string; title?: string; onClick: () => void }) {
  return (
    <button
      type="button"
      title={title}
      onClick={onClick}
      className="inline-flex items-center gap-1 rounded-md px-1.5 py-1 text-xs text-muted-foreground hover:bg-accent hover:text-foreground [&_svg]:size-3.5"
    >
      {icon}
      {label}
    </button>
  );
}

const CURSOR = <span aria-hidden className="ml-0.5 inline-block h-4 w-1.5 animate-pulse bg-foreground/70 align-text-bottom" />;

// A finished plain sentence skips Markdown (most of a long history is such sentences). Text that is
// still streaming always goes through it, so that the first line break or asterisk does not switch
// the block to another renderer under the reader's eyes.
const TextBlockView = memo(function TextBlockView({ text, streaming }: { text: string; streaming: boolean }) {
  if (!text && !streaming) return null;
  if (!text) return <p className="text-sm">{CURSOR}</p>;
  if (!streaming && isPlainText(text)) return <p className="break-words text-sm leading-relaxed">{text.trim()}</p>;
  return (
    <div className="break-words text-sm leading-relaxed">
      <MessageContent content={text} />
      {streaming && CURSOR}
    </div>
  );
});
