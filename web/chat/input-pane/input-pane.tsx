// The message composer: a growing text area with @-mentions, emoji, a note reference and
// attachments (chooser, paste, drop), and the send and stop buttons. What the user composed is
// turned into a message (compose-message.ts) and handed to the owner.
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ClipboardEvent,
  type DragEvent,
  type KeyboardEvent,
} from "react";

import type { MessageContent } from "../../lib/agent-client/types";
import { errorText } from "../../lib/error-text";
import { toast } from "../../lib/dialogs";
import { cn } from "../../ui/cn";
import { parseNoteToken } from "../../domain/note-token";
import { useImageHandler } from "../use-image-handler";
import { DEFAULT_ATTACHMENT_RULES, type Attachment, type AttachmentRules } from "./attachment-batch";
import { AttachmentChips } from "./attachment-chips";
import { buildAttachmentMessage, buildPastedMessage, planSend, type AttachmentOutcome, type NoteReference } from "./compose-message";
import { defaultToolbarItems } from "./default-toolbar";
import { EmojiPicker } from "./emoji-picker";
import { fileToBase64 } from "./file-base64";
import { MentionPopup } from "./mention-popup";
import { insertMention, mentionPlaceholder } from "./mentions";
import { recompressPicture } from "./recompress-picture";
import { saveUpload } from "./save-upload";
import { SendButton, type SendButtonState } from "./send-button";
import { Toolbar } from "./toolbar";
import type { InputPaneProps, MentionAgent, ToolbarItem } from "./types";
import { useAttachments } from "./use-attachments";
import { useMentions } from "./use-mentions";

const MIN_HEIGHT_PX = 80;
const MAX_HEIGHT_PX = 240;
// compositionend comes before the Enter that confirmed the input method's text in some engines.
const COMPOSITION_GRACE_MS = 80;
const FOCUS_AFTER_ADD_MS = 100;
const NO_ITEMS: ToolbarItem[] = [];

function startFrom(value: string | undefined): { text: string; note: NoteReference | null } {
  const token = parseNoteToken(value ?? "");
  return token ? { text: token.rest, note: { id: token.id, title: token.title } } : { text: value ?? "", note: null };
}

const hasDraggedFiles = (event: DragEvent) => Array.from(event.dataTransfer?.types ?? []).includes("Files");

export function InputPane({
  placeholder = "输入消息...",
  enableEmojiPicker = true,
  enableAttachments = true,
  maxAttachments = DEFAULT_ATTACHMENT_RULES.maxAttachments,
  maxFileSize = DEFAULT_ATTACHMENT_RULES.maxFileSize,
  acceptedImageTypes = DEFAULT_ATTACHMENT_RULES.acceptedImageTypes,
  acceptedFileTypes = DEFAULT_ATTACHMENT_RULES.acceptedFileTypes,
  acceptAllFileTypes = DEFAULT_ATTACHMENT_RULES.acceptAllFileTypes,
  disabled = false,
  isLoading = false,
  isPreparing = false,
  hasPendingContent = false,
  onSend,
  onStop,
  onImageAttachments,
  onMentionSend,
  onToolbarItemClick,
  onDroppedFilesProcessed,
  onAppendTextConsumed,
  toolbarItems,
  toolbarRightItems = NO_ITEMS,
  toolbarRightSlot,
  showToolbar = true,
  mentionAgents,
  droppedFiles,
  imageId,
  containerId,
  initialValue,
  appendText,
  className,
}: InputPaneProps) {
  const textareaRef = useRef<HTMLTextAreaElement>(null);
  const rootRef = useRef<HTMLDivElement>(null);
  const chooserRef = useRef<HTMLInputElement>(null);

  const [start] = useState(() => startFrom(initialValue));
  const [text, setText] = useState(start.text);
  const [note, setNote] = useState(start.note);
  const [seenInitial, setSeenInitial] = useState(initialValue);
  if (initialValue !== seenInitial) {
    setSeenInitial(initialValue);
    const restart = startFrom(initialValue);
    setText(restart.text);
    setNote(restart.note);
  }

  const [processing, setProcessing] = useState(false);
  const processingRef = useRef(false);
  const [emojiOpen, setEmojiOpen] = useState(false);
  const [dragging, setDragging] = useState(false);
  const dragDepth = useRef(0);

  // Where the caret goes once a text set from code is on screen.
  const caretAfterRender = useRef<number | "end" | null>(null);
  const composing = useRef(false);
  const compositionTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const focusTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(
    () => () => {
      clearTimeout(compositionTimer.current);
      clearTimeout(focusTimer.current);
    },
    [],
  );

  const focusLater = useCallback(() => {
    clearTimeout(focusTimer.current);
    focusTimer.current = setTimeout(() => textareaRef.current?.focus(), FOCUS_AFTER_ADD_MS);
  }, []);

  const rules: AttachmentRules = { maxAttachments, maxFileSize, acceptedImageTypes, acceptedFileTypes, acceptAllFileTypes };
  const { attachments, addFiles, remove, clear: clearAttachments, putBack: putBackAttachments } = useAttachments(rules, enableAttachments, focusLater);
  const mentions = useMentions(mentionAgents);
  const { handleImages } = useImageHandler();

  useLayoutEffect(() => {
    const area = textareaRef.current;
    if (!area) return;
    area.style.height = "auto";
    area.style.height = `${Math.min(MAX_HEIGHT_PX, Math.max(MIN_HEIGHT_PX, area.scrollHeight))}px`;
    const caret = caretAfterRender.current;
    if (caret === null) return;
    caretAfterRender.current = null;
    const at = caret === "end" ? area.value.length : caret;
    area.focus();
    area.setSelectionRange(at, at);
  }, [text]);

  const changeText = (next: string, caret: number) => {
    setText(next);
    mentions.textChanged(next, caret);
  };

  const setTextFromCode = (next: string, caret: number | "end") => {
    caretAfterRender.current = caret;
    changeText(next, caret === "end" ? next.length : caret);
  };

  const clearText = () => {
    setText("");
    mentions.textChanged("", 0);
  };

  // What went out is taken from the pane at once; when the owner answers that it was refused or
  // failed, it comes back in place, unless something new was typed or attached meanwhile.
  const latestText = useRef(text);
  latestText.current = text;
  const handOver = (content: MessageContent, given: { text: string; note: NoteReference | null; attachments?: Attachment[] }) => {
    const delivered = onSend(content);
    clearText();
    setNote(null);
    if (given.attachments) clearAttachments();
    void Promise.resolve(delivered).then(
      (sent) => {
        if (sent !== false) return;
        if (latestText.current === "") setTextFromCode(given.text, "end");
        setNote((current) => current ?? given.note);
        if (given.attachments) putBackAttachments(given.attachments);
      },
      () => {},
    );
  };

  // Voice input and the like hand text in to be appended; each value once.
  const appended = useRef<string | undefined>(undefined);
  useEffect(() => {
    if (!appendText || appendText.trim() === "") {
      appended.current = undefined;
      return;
    }
    if (appendText === appended.current) return;
    appended.current = appendText;
    caretAfterRender.current = "end";
    setText((current) => (current.trim() === "" ? appendText : `${current} ${appendText}`));
    textareaRef.current?.focus();
    onAppendTextConsumed?.();
  }, [appendText, onAppendTextConsumed]);

  // Files the owner took from a drop of its own; each list once.
  const takenDrop = useRef<readonly File[] | null>(null);
  useEffect(() => {
    if (!droppedFiles || droppedFiles.length === 0 || takenDrop.current === droppedFiles) return;
    takenDrop.current = droppedFiles;
    addFiles(droppedFiles);
    onDroppedFilesProcessed?.();
  }, [droppedFiles, addFiles, onDroppedFilesProcessed]);

  const caret = () => textareaRef.current?.selectionStart ?? text.length;

  const pickMention = (agent: MentionAgent) => {
    const next = insertMention(text, caret(), agent.name);
    mentions.mention(agent);
    caretAfterRender.current = next.caret;
    setText(next.text);
  };

  const insertMentionSign = () => {
    const at = caret();
    caretAfterRender.current = at + 1;
    setText(`${text.slice(0, at)}@${text.slice(at)}`);
    if (mentionAgents && mentionAgents.length > 0) mentions.openEmpty();
  };

  const pickEmoji = (emoji: string) => {
    setEmojiOpen(false);
    setTextFromCode(text + emoji, "end");
  };
  const closeEmoji = useCallback(() => setEmojiOpen(false), []);
  // The emoji button's own press toggles the picker; it must not also count as a press outside.
  const emojiToggleRef = useMemo(
    () => ({
      get current() {
        return rootRef.current?.querySelector('[data-toolbar-item="emoji"]') ?? null;
      },
    }),
    [],
  );

  const openChooser = (accept: string) => {
    const chooser = chooserRef.current;
    if (!chooser) return;
    chooser.accept = accept;
    chooser.value = "";
    chooser.click();
  };

  const onToolbarClick = (id: string) => {
    onToolbarItemClick?.(id);
    switch (id) {
      case "emoji":
        if (enableEmojiPicker) setEmojiOpen((open) => !open);
        break;
      case "mention":
        insertMentionSign();
        break;
      case "image":
        if (enableAttachments) openChooser(acceptedImageTypes.join(","));
        break;
      case "attach":
      case "folder":
        if (enableAttachments) openChooser(acceptAllFileTypes ? "" : [...acceptedImageTypes, ...acceptedFileTypes].join(","));
        break;
    }
  };

  const whileProcessing = async (work: () => Promise<void>) => {
    processingRef.current = true;
    setProcessing(true);
    try {
      await work();
    } finally {
      processingRef.current = false;
      setProcessing(false);
    }
  };

  const send = async () => {
    if (disabled || isLoading || isPreparing || processingRef.current) return;
    const plan = planSend({
      text,
      note,
      attachments,
      mentioned: mentions.mentioned,
      mentionSend: onMentionSend !== undefined,
      ownerPending: hasPendingContent,
    });
    switch (plan.road) {
      case "nothing":
        return;
      case "mention":
        onMentionSend?.(plan.agents, plan.text);
        clearText();
        setNote(null);
        mentions.clearMentioned();
        clearAttachments();
        return;
      case "text":
        handOver(plan.text, { text, note });
        return;
      case "pasted":
        await whileProcessing(async () => {
          const parts = await buildPastedMessage(plan.text, plan.pictures, recompressPicture);
          handOver(parts, { text, note });
        });
        return;
      case "attachments":
        await whileProcessing(async () => {
          const outcome: AttachmentOutcome = await buildAttachmentMessage(
            { text: plan.text, attachments: plan.attachments, imageId, containerId },
            { saveUpload, handleImages: (files, source) => handleImages(files, source), fileToBase64 },
          ).catch((error: unknown) => ({ ok: false, error: errorText(error) }));
          if (!outcome.ok) {
            // Nothing was sent: the attachments stay for another try.
            toast.error(`图片处理失败: ${outcome.error || "未知错误"}`);
            return;
          }
          if (outcome.notices.length > 0) onImageAttachments?.(outcome.notices);
          if (outcome.content === null) return;
          handOver(outcome.content, { text, note, attachments: plan.attachments });
        });
        return;
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    const inComposition = composing.current || event.nativeEvent.isComposing;
    if (mentions.open) {
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        mentions.move(event.key === "ArrowDown" ? 1 : -1);
        return;
      }
      if (event.key === "Enter" && !event.shiftKey && !inComposition) {
        event.preventDefault();
        const agent = mentions.matches[Math.min(mentions.highlighted, mentions.matches.length - 1)];
        if (agent) pickMention(agent);
        return;
      }
      if (event.key === "Escape") {
        event.preventDefault();
        mentions.close();
        return;
      }
    }
    if (event.key !== "Enter" || event.shiftKey || inComposition) return;
    event.preventDefault();
    if (!event.repeat) void send();
  };

  const onCompositionStart = () => {
    clearTimeout(compositionTimer.current);
    composing.current = true;
  };
  const onCompositionEnd = () => {
    clearTimeout(compositionTimer.current);
    compositionTimer.current = setTimeout(() => {
      composing.current = false;
    }, COMPOSITION_GRACE_MS);
  };

  const onPaste = (event: ClipboardEvent<HTMLTextAreaElement>) => {
    if (!enableAttachments) return;
    const images = Array.from(event.clipboardData?.items ?? [])
      .filter((item) => item.kind === "file" && item.type.startsWith("image/"))
      .flatMap((item) => {
        const file = item.getAsFile();
        return file ? [file] : [];
      });
    if (images.length === 0) return;
    event.preventDefault();
    addFiles(images);
  };

  const onDragEnter = (event: DragEvent) => {
    if (!enableAttachments || !hasDraggedFiles(event)) return;
    event.preventDefault();
    dragDepth.current += 1;
    setDragging(true);
  };
  const onDragOver = (event: DragEvent) => {
    if (!enableAttachments || !hasDraggedFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  };
  const onDragLeave = () => {
    if (dragDepth.current === 0) return;
    dragDepth.current -= 1;
    if (dragDepth.current === 0) setDragging(false);
  };
  const onDrop = (event: DragEvent) => {
    dragDepth.current = 0;
    setDragging(false);
    if (!enableAttachments || !hasDraggedFiles(event)) return;
    event.preventDefault();
    // Taken here; an owner that also takes drops must not hand the same files in again.
    event.stopPropagation();
    addFiles(Array.from(event.dataTransfer.files));
  };

  const buttonState: SendButtonState = isLoading && onStop ? "stop" : processing || isPreparing ? "busy" : "send";
  const hasContent = text.trim() !== "" || attachments.length > 0 || note !== null || hasPendingContent;
  const canSend = hasContent && !disabled && !isLoading && !isPreparing && !processing;
  const action = <SendButton state={buttonState} canSend={canSend} onSend={() => void send()} onStop={() => onStop?.()} />;

  const leftItems =
    toolbarItems ??
    defaultToolbarItems({ mentions: (mentionAgents?.length ?? 0) > 0, emoji: enableEmojiPicker, attachments: enableAttachments });

  return (
    <div
      ref={rootRef}
      onDragEnter={onDragEnter}
      onDragOver={onDragOver}
      onDragLeave={onDragLeave}
      onDrop={onDrop}
      className={cn(
        "relative flex flex-col rounded-xl border bg-card shadow-sm transition-colors focus-within:border-primary/40",
        disabled && "opacity-60",
        className,
      )}
    >
      {dragging && (
        <div className="pointer-events-none absolute inset-0 z-40 flex items-center justify-center rounded-xl border-2 border-dashed border-primary bg-primary/5 text-sm font-medium text-primary">
          松开鼠标添加文件
        </div>
      )}

      <AttachmentChips note={note} attachments={attachments} onRemoveNote={() => setNote(null)} onRemove={remove} />

      <textarea
        ref={textareaRef}
        rows={1}
        value={text}
        disabled={disabled}
        aria-label="消息"
        placeholder={mentionPlaceholder(mentions.mentioned, placeholder)}
        onChange={(event) => changeText(event.target.value, event.target.selectionStart ?? event.target.value.length)}
        onKeyDown={onKeyDown}
        onPaste={onPaste}
        onCompositionStart={onCompositionStart}
        onCompositionEnd={onCompositionEnd}
        style={{ minHeight: MIN_HEIGHT_PX, maxHeight: MAX_HEIGHT_PX }}
        className="block w-full resize-none overflow-y-auto bg-transparent px-3 py-3 text-sm leading-relaxed text-foreground outline-none placeholder:text-muted-foreground disabled:cursor-not-allowed"
      />

      {mentions.open && (
        <MentionPopup
          agents={mentions.matches}
          highlighted={mentions.highlighted}
          anchorRef={textareaRef}
          onPick={pickMention}
          onHighlight={mentions.setHighlighted}
          onClose={mentions.close}
        />
      )}

      {showToolbar ? (
        <Toolbar
          items={leftItems}
          rightItems={toolbarRightItems}
          rightSlot={toolbarRightSlot}
          onItemClick={onToolbarClick}
          leftOverlay={emojiOpen && enableEmojiPicker && <EmojiPicker onPick={pickEmoji} onClose={closeEmoji} toggleRef={emojiToggleRef} />}
          action={action}
        />
      ) : (
        <div className="flex justify-end px-2 pb-2">{action}</div>
      )}

      <input
        ref={chooserRef}
        type="file"
        multiple
        hidden
        data-testid="attachment-chooser"
        onChange={(event) => {
          addFiles(Array.from(event.target.files ?? []));
          event.target.value = "";
        }}
      />
    </div>
  );
}
