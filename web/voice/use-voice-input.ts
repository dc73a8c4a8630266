// Push-to-talk dictation: the native side records the microphone and recognises the capture; this
// hook starts and stops it, hands the recognised text to its owner and, when enabled, turns a held
// Space key into the trigger.
import { useCallback, useEffect, useRef, useState } from "react";
import { toast } from "../lib/dialogs";
import { errorText } from "../lib/error-text";
import { invoke, isDesktopShell, listen, type Unlisten } from "../lib/shell";
import { createTagLogger } from "../lib/tag-logger";

export interface VoiceModelInfo {
  downloadUrl: string;
  installed: boolean;
  modelName: string;
  modelPath: string;
  modelSize: string;
}

export interface VoiceInputOptions {
  onTextRecognized?: (text: string) => void;
  onRecordingStart?: () => void;
  onRecordingStop?: () => void;
  onError?: (error: string) => void;
  enableSpacebarTrigger?: boolean;
  minHoldDuration?: number;
}

export interface VoiceInput {
  isRecording: boolean;
  isProcessing: boolean;
  modelInfo: VoiceModelInfo | null;
  error: string | null;
  startRecording: () => Promise<void>;
  stopRecording: () => Promise<void>;
  checkModelStatus: () => Promise<VoiceModelInfo>;
  isModelInstalled: boolean;
}

const log = createTagLogger("Voice");

const DESKTOP_ONLY_MESSAGE = "语音输入仅在桌面应用中可用";

// The native side says so when a recording reaches its longest length (payload: that length in s).
const RECORDING_LIMIT_EVENT = "voice-recording-limit-reached";

function limitReachedMessage(seconds: unknown): string {
  const limit = typeof seconds === "number" && seconds > 0 ? seconds : 300;
  const length = limit % 60 === 0 ? `${limit / 60} 分钟` : `${limit} 秒`;
  return `录音已达 ${length}上限，已自动停止并识别`;
}

const FALLBACK_MODEL_INFO: VoiceModelInfo = {
  installed: false,
  modelPath: "",
  modelName: "SenseVoice-Small (INT8)",
  modelSize: "226MB",
  downloadUrl: "",
};

// What the native recording looks like from here. The flags live outside React state because the
// key handlers and the answers of earlier calls must see them at once, not after a render.
interface Marks {
  mounted: boolean;
  recording: boolean;
  processing: boolean;
  startInFlight: boolean;
  // A recording this hook started and has not stopped yet.
  started: boolean;
  // A stop asked for while the start was still on its way; run when the start succeeds.
  stopAfterStart: boolean;
  holdSince: number | null;
  holdTimer: ReturnType<typeof setTimeout> | null;
}

function isTextField(target: EventTarget | null): boolean {
  return (
    target instanceof HTMLInputElement ||
    target instanceof HTMLTextAreaElement ||
    (target instanceof HTMLElement && target.isContentEditable)
  );
}

// The native capture keeps running after the page stopped caring; end it and drop its answer.
function discardRecording(): void {
  invoke("stop_voice_recording").catch(() => {});
}

export function useVoiceInput(options: VoiceInputOptions = {}): VoiceInput {
  const { enableSpacebarTrigger = true, minHoldDuration = 200 } = options;
  const [isRecording, setIsRecording] = useState(false);
  const [isProcessing, setIsProcessing] = useState(false);
  const [modelInfo, setModelInfo] = useState<VoiceModelInfo | null>(null);
  const [error, setError] = useState<string | null>(null);

  // The owner's latest callbacks, so that passing new functions on every render costs nothing.
  const callbacks = useRef(options);
  callbacks.current = options;
  const marks = useRef<Marks>({
    mounted: false,
    recording: false,
    processing: false,
    startInFlight: false,
    started: false,
    stopAfterStart: false,
    holdSince: null,
    holdTimer: null,
  });
  const modelChecked = useRef(false);

  const setRecording = useCallback((value: boolean) => {
    marks.current.recording = value;
    setIsRecording(value);
  }, []);
  const setProcessing = useCallback((value: boolean) => {
    marks.current.processing = value;
    setIsProcessing(value);
  }, []);
  const fail = useCallback((message: string) => {
    setError(message);
    callbacks.current.onError?.(message);
  }, []);

  const checkModelStatus = useCallback(async (): Promise<VoiceModelInfo> => {
    let info = FALLBACK_MODEL_INFO;
    if (isDesktopShell()) {
      log.info("Checking model status...");
      try {
        info = await invoke<VoiceModelInfo>("get_voice_model_info");
        log.info("Model info:", info);
      } catch (cause) {
        log.error("Failed to get model info:", errorText(cause));
      }
    }
    if (marks.current.mounted) setModelInfo(info);
    return info;
  }, []);

  const stopRecording = useCallback(async (): Promise<void> => {
    const state = marks.current;
    if (!state.recording) {
      if (state.startInFlight) state.stopAfterStart = true;
      return;
    }
    setRecording(false);
    setProcessing(true);
    callbacks.current.onRecordingStop?.();
    try {
      if (!isDesktopShell()) {
        setProcessing(false);
        fail(DESKTOP_ONLY_MESSAGE);
        return;
      }
      const answer = await invoke<string>("stop_voice_recording");
      if (!state.mounted) return;
      setProcessing(false);
      const text = typeof answer === "string" ? answer.trim() : "";
      if (text) callbacks.current.onTextRecognized?.(text);
    } catch (cause) {
      if (!state.mounted) return;
      setProcessing(false);
      fail(errorText(cause));
    } finally {
      state.started = false;
    }
  }, [fail, setProcessing, setRecording]);

  const startRecording = useCallback(async (): Promise<void> => {
    const state = marks.current;
    if (state.recording || state.processing || state.startInFlight) return;
    state.startInFlight = true;
    state.stopAfterStart = false;
    try {
      if (!isDesktopShell()) {
        fail(DESKTOP_ONLY_MESSAGE);
        return;
      }
      setError(null);
      await invoke("start_voice_recording");
      if (!state.mounted) {
        discardRecording();
        return;
      }
      setRecording(true);
      state.started = true;
      callbacks.current.onRecordingStart?.();
    } catch (cause) {
      if (state.mounted) fail(errorText(cause));
    } finally {
      state.startInFlight = false;
    }
    if (state.stopAfterStart) {
      state.stopAfterStart = false;
      if (state.recording) await stopRecording();
    }
  }, [fail, setRecording, stopRecording]);

  useEffect(() => {
    const state = marks.current;
    state.mounted = true;
    if (!modelChecked.current) {
      modelChecked.current = true;
      void checkModelStatus();
    }
    return () => {
      state.mounted = false;
      // A start still on its way is ended by startRecording itself when it sees the hook gone.
      if (state.recording) {
        state.recording = false;
        state.started = false;
        discardRecording();
      }
    };
  }, [checkModelStatus]);

  // At the limit the native side keeps no more audio: stop now and recognise what it kept.
  useEffect(() => {
    if (!isDesktopShell()) return;
    const state = marks.current;
    let unlisten: Unlisten | null = null;
    let gone = false;
    listen<number>(RECORDING_LIMIT_EVENT, (event) => {
      if (!state.recording) return;
      toast.warn(limitReachedMessage(event.payload));
      void stopRecording();
    })
      .then((stop) => {
        if (gone) void stop();
        else unlisten = stop;
      })
      .catch((cause) => log.error("Cannot hear the recording limit:", errorText(cause)));
    return () => {
      gone = true;
      void unlisten?.();
    };
  }, [stopRecording]);

  useEffect(() => {
    if (!enableSpacebarTrigger) return;
    const state = marks.current;
    const clearHoldTimer = () => {
      if (state.holdTimer !== null) clearTimeout(state.holdTimer);
      state.holdTimer = null;
    };
    // A release, or anything that makes the release impossible to see (the window losing focus).
    const endHold = () => {
      const since = state.holdSince;
      state.holdSince = null;
      clearHoldTimer();
      if (since === null) return;
      const heldLongEnough = Date.now() - since >= minHoldDuration;
      if (heldLongEnough && (state.started || state.startInFlight)) void stopRecording();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.code !== "Space" || isTextField(event.target)) return;
      event.preventDefault();
      if (state.holdSince !== null) return;
      state.holdSince = Date.now();
      state.holdTimer = setTimeout(() => {
        state.holdTimer = null;
        if (state.holdSince !== null && !state.started) void startRecording();
      }, minHoldDuration);
    };
    const onKeyUp = (event: KeyboardEvent) => {
      if (event.code === "Space") endHold();
    };
    window.addEventListener("keydown", onKeyDown);
    window.addEventListener("keyup", onKeyUp);
    window.addEventListener("blur", endHold);
    return () => {
      window.removeEventListener("keydown", onKeyDown);
      window.removeEventListener("keyup", onKeyUp);
      window.removeEventListener("blur", endHold);
      clearHoldTimer();
      state.holdSince = null;
    };
  }, [enableSpacebarTrigger, minHoldDuration, startRecording, stopRecording]);

  return {
    isRecording,
    isProcessing,
    modelInfo,
    error,
    startRecording,
    stopRecording,
    checkModelStatus,
    isModelInstalled: modelInfo?.installed ?? false,
  };
}
