// The turns of a chat session: the user's prompts, and the proxy's pictures (each with download,
// save to the task list and, when offered, hand-over to the agent) above its text. The proxy's
// text is untrusted and is shown as Markdown without raw HTML.
import { Check, Download, Send, Sparkles } from "lucide-react";
import { useState } from "react";

import { MarkdownText } from "../../messages";
import { Button } from "../../ui/button";
import { Spinner } from "../../ui/spinner";
import type { ImageChatMessage } from "./use-image-chat-session";

export interface ChatTurnsProps {
  messages: ImageChatMessage[];
  isLoading: boolean;
  error: string | null;
  assistantName: string;
  onDownload: (url: string) => void;
  onSaveToGallery: (image: string, prompt: string) => void | Promise<void>;
  onSendToAI?: (image: string, text: string) => void;
}

// The prompt a picture answered: the nearest user message before it.
function promptBefore(messages: ImageChatMessage[], index: number): string {
  const earlier = messages.slice(0, index).reverse();
  return earlier.find((message) => message.role === "user")?.content ?? "";
}

export function ChatTurns({ messages, isLoading, error, assistantName, onDownload, onSaveToGallery, onSendToAI }: ChatTurnsProps) {
  const [saved, setSaved] = useState<ReadonlySet<string>>(new Set());

  const save = async (image: string, prompt: string) => {
    try {
      await onSaveToGallery(image, prompt);
      setSaved((current) => new Set(current).add(image));
    } catch {
      // The studio tells the user; the picture stays unsaved.
    }
  };

  return (
    <div className="space-y-4 p-3">
      {messages.map((message, index) =>
        message.role === "user" ? (
          <div key={`${message.timestamp}-${index}`} className="flex flex-col items-end gap-1">
            <span className="text-[11px] text-muted-foreground">你</span>
            <div className="max-w-[85%] whitespace-pre-wrap break-words rounded-lg bg-primary px-3 py-2 text-sm text-primary-foreground">
              {message.content}
            </div>
          </div>
        ) : (
          <div key={`${message.timestamp}-${index}`} className="flex flex-col items-start gap-1">
            <span className="flex items-center gap-1 text-[11px] text-muted-foreground">
              <Sparkles className="size-3" />
              {assistantName}
            </span>
            {message.images?.map((image) => (
              <figure key={image} className="w-full max-w-[85%] overflow-hidden rounded-lg border border-border bg-card">
                <img src={image} alt="生成结果" className="block max-h-80 w-full object-contain" />
                <figcaption className="flex flex-wrap gap-1 border-t border-border p-1.5">
                  <Button size="sm" variant="ghost" onClick={() => onDownload(image)}>
                    <Download />
                    下载
                  </Button>
                  <Button
                    size="sm"
                    variant="ghost"
                    title="保存到任务列表"
                    disabled={saved.has(image)}
                    onClick={() => void save(image, promptBefore(messages, index))}
                  >
                    {saved.has(image) ? <Check /> : null}
                    {saved.has(image) ? "已存入" : "存入图库"}
                  </Button>
                  {onSendToAI && (
                    <Button size="sm" variant="ghost" onClick={() => onSendToAI(image, message.content)}>
                      <Send />
                      发送给 AI
                    </Button>
                  )}
                </figcaption>
              </figure>
            ))}
            {message.content && (
              <div className="max-w-[85%] rounded-lg bg-muted px-3 py-2 text-sm">
                <MarkdownText text={message.content} />
              </div>
            )}
          </div>
        ),
      )}
      {isLoading && (
        <div className="flex items-center gap-2 text-sm text-muted-foreground">
          <Spinner />
          正在生成中…
        </div>
      )}
      {error && <div className="rounded-md bg-danger/10 px-3 py-2 text-sm text-danger">{error}</div>}
    </div>
  );
}
