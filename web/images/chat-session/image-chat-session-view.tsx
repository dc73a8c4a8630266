// A chat-edit session with an image proxy as the studio shows it: header, gemini settings, the
// turns and the input; before the session exists, its opening or why it could not open.
import { useEffect, useRef } from "react";

import { Button } from "../../ui/button";
import { Spinner } from "../../ui/spinner";
import type { ImageGenerationParams } from "../studio/image-options";
import { ChatComposer } from "./chat-composer";
import { ChatSettings } from "./chat-settings";
import { ChatTurns } from "./chat-turns";
import type { ImageChatService, ImageChatSession } from "./use-image-chat-session";

export interface ImageChatSessionViewProps {
  session: ImageChatSession;
  editedParams: ImageGenerationParams;
  service: ImageChatService;
  onUpdateParams: (patch: Partial<ImageGenerationParams>) => void;
  onDownload: (url: string) => void;
  onSaveToGallery: (image: string, prompt: string) => void | Promise<void>;
  onSendToAI?: (image: string, text: string) => void;
  // After "结束会话" or "返回列表" ended the session.
  onEnd?: () => void;
}

const TITLES: Record<ImageChatService, { title: string; assistant: string }> = {
  gemini: { title: "Gemini 对话会话", assistant: "Gemini" },
  "gpt-image": { title: "GPT-Image 对话会话", assistant: "GPT-Image" },
};

export function ImageChatSessionView({
  session,
  editedParams,
  service,
  onUpdateParams,
  onDownload,
  onSaveToGallery,
  onSendToAI,
  onEnd,
}: ImageChatSessionViewProps) {
  const turns = useRef<HTMLDivElement>(null);
  // The newest turn (or the running one) stays in sight.
  useEffect(() => {
    const list = turns.current;
    if (list) list.scrollTop = list.scrollHeight;
  }, [session.messages.length, session.isLoading, session.error]);

  const end = () => {
    session.endSession();
    onEnd?.();
  };

  if (!session.sessionId) {
    return (
      <div className="flex h-full flex-col items-center justify-center gap-3 p-6 text-sm text-muted-foreground">
        {session.isLoading ? (
          <>
            <Spinner size="md" />
            正在创建对话会话…
          </>
        ) : (
          <>
            {session.error && <p className="text-center text-danger">{session.error}</p>}
            <Button variant="outline" size="sm" onClick={end}>
              返回列表
            </Button>
          </>
        )}
      </div>
    );
  }

  const { title, assistant } = TITLES[service];
  return (
    <div className="flex h-full min-h-0 flex-col">
      <div className="flex items-center justify-between border-b border-border px-3 py-2">
        <div className="text-sm font-medium">
          {title}
          <span className="ml-1 text-xs font-normal text-muted-foreground">· 已生成 {session.generatedCount} 张</span>
        </div>
        <Button size="sm" variant="ghost" onClick={end}>
          结束会话
        </Button>
      </div>
      {service === "gemini" && (
        <ChatSettings
          params={editedParams}
          busy={session.isLoading}
          inSession
          onUpdateParams={onUpdateParams}
          onSwitchModel={(model) => void session.switchModel(model)}
        />
      )}
      <div ref={turns} className="min-h-0 flex-1 overflow-y-auto">
        <ChatTurns
          messages={session.messages}
          isLoading={session.isLoading}
          error={session.error}
          assistantName={assistant}
          onDownload={onDownload}
          onSaveToGallery={onSaveToGallery}
          onSendToAI={onSendToAI}
        />
      </div>
      <ChatComposer
        disabled={session.isLoading}
        firstMessage={session.messages.length === 0}
        onSend={(text, images) => session.sendMessage(text, images)}
      />
    </div>
  );
}
