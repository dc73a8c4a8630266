// The input of a chat session: up to five pictures to edit and the prompt. Enter sends and
// Shift+Enter starts a new line; an Enter that ends an input method's composition only confirms it.
import { ImagePlus, SendHorizontal, X } from "lucide-react";
import { useLayoutEffect, useRef, useState, type ChangeEvent, type KeyboardEvent } from "react";

import { Button } from "../../ui/button";

export const MAX_CHAT_ATTACHMENTS = 5;
export const MAX_CHAT_PROMPT = 5000;
export const IMAGE_ONLY_PROMPT = "请根据这张图片进行编辑";
const TALLEST_INPUT_PX = 120;

export interface ChatComposerProps {
  disabled: boolean;
  firstMessage: boolean;
  // Answers false when the message was refused or failed: the composer then gives back what was
  // typed and attached.
  onSend: (text: string, images: string[]) => Promise<boolean> | boolean | void;
}

function readAsDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

export function ChatComposer({ disabled, firstMessage, onSend }: ChatComposerProps) {
  const [text, setText] = useState("");
  const [images, setImages] = useState<string[]>([]);
  const input = useRef<HTMLTextAreaElement>(null);
  const picker = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    const box = input.current;
    if (!box) return;
    // The box sizes border-box, so its height takes in the borders that scrollHeight leaves out;
    // without them a single line overflows and shows a scroll bar.
    const style = getComputedStyle(box);
    const borders = (parseFloat(style.borderTopWidth) || 0) + (parseFloat(style.borderBottomWidth) || 0);
    box.style.height = "auto";
    box.style.height = `${Math.min(box.scrollHeight + borders, TALLEST_INPUT_PX)}px`;
  }, [text]);

  const canSend = !disabled && (text.trim() !== "" || images.length > 0);

  const send = async () => {
    if (!canSend) return;
    const typed = text;
    const attached = images;
    setText("");
    setImages([]);
    if ((await onSend(typed.trim() || IMAGE_ONLY_PROMPT, attached)) !== false) return;
    // Back in place, unless something new went into the composer meanwhile.
    setText((current) => (current === "" ? typed : current));
    setImages((current) => (current.length === 0 ? attached : current));
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key !== "Enter" || event.shiftKey || event.nativeEvent.isComposing) return;
    event.preventDefault();
    void send();
  };

  const attach = async (event: ChangeEvent<HTMLInputElement>) => {
    const files = Array.from(event.target.files ?? []).filter((file) => file.type.startsWith("image/"));
    event.target.value = "";
    const room = MAX_CHAT_ATTACHMENTS - images.length;
    if (room <= 0 || files.length === 0) return;
    const read = await Promise.allSettled(files.slice(0, room).map(readAsDataUrl));
    const added = read.flatMap((outcome) => (outcome.status === "fulfilled" ? [outcome.value] : []));
    setImages((current) => [...current, ...added].slice(0, MAX_CHAT_ATTACHMENTS));
  };

  return (
    <div className="space-y-2 border-t border-border p-3">
      {images.length > 0 && (
        <div className="flex flex-wrap gap-2">
          {images.map((image, index) => (
            <div key={`${index}-${image.length}`} className="relative size-14 overflow-hidden rounded-md border border-border">
              <img src={image} alt={`附图 ${index + 1}`} className="size-full object-cover" />
              <button
                type="button"
                aria-label="移除图片"
                className="absolute right-0.5 top-0.5 rounded-full bg-black/60 p-0.5 text-white"
                onClick={() => setImages((current) => current.filter((_, at) => at !== index))}
              >
                <X className="size-3" />
              </button>
            </div>
          ))}
        </div>
      )}
      <div className="flex items-end gap-2">
        <Button
          size="icon"
          variant="ghost"
          title="上传图片（最多 5 张）"
          aria-label="上传图片（最多 5 张）"
          disabled={disabled || images.length >= MAX_CHAT_ATTACHMENTS}
          onClick={() => picker.current?.click()}
        >
          <ImagePlus />
        </Button>
        <input ref={picker} type="file" accept="image/*" multiple hidden onChange={(event) => void attach(event)} />
        <div className="flex-1">
          <textarea
            ref={input}
            rows={1}
            value={text}
            maxLength={MAX_CHAT_PROMPT}
            disabled={disabled}
            placeholder={firstMessage ? "描述你想生成的图片…" : "描述你想修改的内容…"}
            className="block max-h-[120px] w-full resize-none rounded-md border border-input bg-card px-3 py-2 text-sm disabled:opacity-50"
            onChange={(event) => setText(event.target.value)}
            onKeyDown={onKeyDown}
          />
          <div className="mt-0.5 text-right text-[10px] text-muted-foreground">
            {text.length}/{MAX_CHAT_PROMPT}
          </div>
        </div>
        <Button size="icon" aria-label="发送" disabled={!canSend} onClick={() => void send()}>
          <SendHorizontal />
        </Button>
      </div>
    </div>
  );
}
