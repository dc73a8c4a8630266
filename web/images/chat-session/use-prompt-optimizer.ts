// Rewrites the user's prompt for an image service with the local agent: a short-lived agent session
// with the service's instructions, its answer streamed back, and the session deleted once the turn
// is over, however it ended. Only the events of its own session are heard.
import { useCallback, useEffect, useRef, useState } from "react";

import type { AgentEvent, ContentPart, MessageContent, RemoteClient } from "../../lib/agent-client/types";
import { errorText } from "../../lib/error-text";
import { createTagLogger } from "../../lib/tag-logger";
import { optimizerSystemPrompt } from "./system-prompts";

export interface OptimizedPrompt {
  originalPrompt: string;
  optimizedPrompt: string;
}

export interface PromptOptimizer {
  isOptimizing: boolean;
  pendingResult: OptimizedPrompt | null;
  streamingText: string;
  error: string | null;
  optimize(prompt: string, service: string, images?: string[]): Promise<void>;
  applyResult(): void;
  cancelResult(): void;
}

export interface UsePromptOptimizerOptions {
  veyra: RemoteClient | null;
  onOptimized: (result: OptimizedPrompt) => void;
}

export const OPTIMIZER_CONTAINER = "_prompt_optimizer_";
// A turn that goes quiet this long has failed: the agent server may never end it.
export const OPTIMIZER_SILENCE_MS = 120_000;
export const OPTIMIZER_MAX_IMAGES = 3;

const log = createTagLogger("usePromptOptimizer");

interface Run {
  client: RemoteClient;
  imageId: string | null;
  stopListening: (() => void)[];
  silence: ReturnType<typeof setTimeout> | null;
  // Ends the awaited turn when the run is released before the turn is over.
  endTurn: ((reason: Error) => void) | null;
  released: boolean;
}

async function ask<D>(client: RemoteClient, type: string, data: Record<string, unknown>): Promise<D> {
  const reply = await client.request<D & { error?: unknown }>(type, data);
  const error = reply.data?.error;
  if (error !== undefined && error !== null && error !== "") throw new Error(String(error));
  return reply.data;
}

function imagePart(image: string): ContentPart {
  const [, mediaType, data] = /^data:([^;,]+);base64,(.*)$/s.exec(image) ?? [];
  return mediaType && data !== undefined ? { type: "image", mediaType, data } : { type: "image", mediaType: "image/png", data: image };
}

function messageContent(prompt: string, images: string[]): MessageContent {
  if (images.length === 0) return prompt;
  return [...images.slice(0, OPTIMIZER_MAX_IMAGES).map(imagePart), { type: "text", text: prompt }];
}

// Stops listening and deletes the agent session; safe to call more than once.
function release(run: Run) {
  if (run.silence !== null) clearTimeout(run.silence);
  run.silence = null;
  for (const stop of run.stopListening.splice(0)) stop();
  run.endTurn?.(new Error("优化已取消"));
  run.endTurn = null;
  if (run.released || run.imageId === null) return;
  run.released = true;
  run.client.request("image_delete_request", { imageId: run.imageId }).catch(() => {});
}

export function usePromptOptimizer({ veyra, onOptimized }: UsePromptOptimizerOptions): PromptOptimizer {
  const [isOptimizing, setIsOptimizing] = useState(false);
  const [pendingResult, setPendingResult] = useState<OptimizedPrompt | null>(null);
  const [streamingText, setStreamingText] = useState("");
  const [error, setError] = useState<string | null>(null);

  const running = useRef<Run | null>(null);
  const mounted = useRef(false);
  const handOver = useRef(onOptimized);
  handOver.current = onOptimized;

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      if (running.current) release(running.current);
    };
  }, []);

  // The streamed text once the session's turn ends; fails on the session's error or its silence.
  const turnOutcome = (run: Run, imageId: string) =>
    new Promise<string>((resolve, reject) => {
      run.endTurn = reject;
      let text = "";
      const own = (event: AgentEvent) => event.context?.imageId === imageId;
      const armSilence = () => {
        if (run.silence !== null) clearTimeout(run.silence);
        run.silence = setTimeout(() => reject(new Error("优化超时：AI 长时间没有回应")), OPTIMIZER_SILENCE_MS);
      };
      run.stopListening.push(
        run.client.on("text_delta", (event) => {
          if (!own(event)) return;
          armSilence();
          const piece = event.data?.text;
          if (typeof piece !== "string") return;
          text += piece;
          if (mounted.current) setStreamingText(text);
        }),
        run.client.on("conversation_end", (event) => {
          if (own(event)) resolve(text);
        }),
        run.client.on("error_occurred", (event) => {
          if (!own(event)) return;
          const message = event.data?.message;
          reject(new Error(typeof message === "string" && message ? message : "优化失败"));
        }),
        // Any other event of the session shows it is still at work.
        run.client.on("*", (event) => {
          if (own(event) && event.type !== "text_delta") armSilence();
        }),
      );
      armSilence();
    });

  const optimize = useCallback(
    async (prompt: string, service: string, images: string[] = []) => {
      if (!veyra || !prompt.trim()) {
        setError("无法优化：Veyra 未连接或提示词为空");
        return;
      }
      if (running.current) return;
      const run: Run = { client: veyra, imageId: null, stopListening: [], silence: null, endTurn: null, released: false };
      running.current = run;
      setIsOptimizing(true);
      setPendingResult(null);
      setStreamingText("");
      setError(null);
      try {
        const systemPrompt = optimizerSystemPrompt(service, images.length > 0);
        const created = await ask<{ record?: { imageId?: unknown } }>(veyra, "image_create_request", {
          containerId: OPTIMIZER_CONTAINER,
          config: { name: `提示词优化_${Date.now()}`, systemPrompt },
        });
        const imageId = created.record?.imageId;
        if (typeof imageId !== "string" || imageId === "") throw new Error("创建优化任务失败");
        run.imageId = imageId;
        if (!mounted.current) return;
        await ask(veyra, "image_run_request", { imageId });
        if (!mounted.current) return;
        const outcome = turnOutcome(run, imageId);
        // Settled below; a failure that comes before the send's reply must not go unhandled.
        outcome.catch(() => {});
        await ask(veyra, "message_send_request", { imageId, content: messageContent(prompt, images) });
        const optimizedPrompt = (await outcome).trim();
        if (!mounted.current) return;
        if (!optimizedPrompt) throw new Error("优化结果为空");
        setPendingResult({ originalPrompt: prompt, optimizedPrompt });
      } catch (failure) {
        // An owner that went away has nobody to tell.
        if (!mounted.current) return;
        log.error("优化失败:", errorText(failure));
        setError(errorText(failure).trim() || "优化失败");
      } finally {
        release(run);
        running.current = null;
        if (mounted.current) setIsOptimizing(false);
      }
    },
    [veyra],
  );

  const applyResult = useCallback(() => {
    if (!pendingResult) return;
    handOver.current(pendingResult);
    setPendingResult(null);
  }, [pendingResult]);

  const cancelResult = useCallback(() => {
    setPendingResult(null);
    setStreamingText("");
    setError(null);
  }, []);

  return { isOptimizing, pendingResult, streamingText, error, optimize, applyResult, cancelResult };
}
