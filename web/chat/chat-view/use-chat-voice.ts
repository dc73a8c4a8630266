// Dictation into the composer: hold Space (or press the toolbar item) to speak; the recognised
// text is handed to the composer, which appends it to what is typed.
import { useCallback } from "react";

import { toast } from "../../lib/dialogs";
import { createTagLogger } from "../../lib/tag-logger";
import { useVoiceInput } from "../../voice";

const log = createTagLogger("Voice");

const MIN_HOLD_MS = 200;

export interface ChatVoiceOptions {
  spaceTrigger: boolean;
  missingModelText: string;
}

const CHAT_VOICE: ChatVoiceOptions = { spaceTrigger: true, missingModelText: "语音模型未安装，请先下载 SenseVoice 模型" };

export function useChatVoice(onText: (text: string) => void, { spaceTrigger, missingModelText }: ChatVoiceOptions = CHAT_VOICE) {
  const onError = useCallback((error: string) => log.error("Voice input failed:", error), []);
  const voice = useVoiceInput({ onTextRecognized: onText, onError, enableSpacebarTrigger: spaceTrigger, minHoldDuration: MIN_HOLD_MS });
  const { isModelInstalled, isRecording, isProcessing, startRecording, stopRecording } = voice;

  const toggle = useCallback(() => {
    if (!isModelInstalled) {
      log.warn("Model not installed");
      toast.warn(missingModelText);
      return;
    }
    if (isRecording) void stopRecording().catch((error: unknown) => log.error("Failed to stop recording:", error));
    else if (!isProcessing) void startRecording().catch((error: unknown) => log.error("Failed to start recording:", error));
  }, [isModelInstalled, isRecording, isProcessing, startRecording, stopRecording, missingModelText]);

  return { isRecording, isProcessing, toggle };
}
