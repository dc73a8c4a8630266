// Drives one conversation with an agent: loads its stored history, turns the server's events into
// entries, sends messages, interrupts a turn and ends a turn whose server went silent.
import { useCallback, useEffect, useState } from "react";
import type { AgentEvent, MessageContent, RemoteClient, StoredMessage } from "../../../lib/agent-client/types";
import { toast } from "../../../lib/dialogs";
import { errorText } from "../../../lib/error-text";
import { createTagLogger } from "../../../lib/tag-logger";
import { conversationCache } from "./conversation-cache";
import { conversationReducer, type ConversationAction } from "./conversation-reducer";
import { makeId } from "./make-id";
import {
  initialConversationState,
  isBusy,
  type AgentStatus,
  type ConversationEntry,
  type ConversationError,
  type ConversationState,
  type ErrorMessage,
  type ToolCallMessage,
  type ToolResultMessage,
} from "./types";

export const ACTIVITY_TIMEOUT_MS = 300_000;
export const BUSY_RECHECK_DELAY_MS = 500;
// How long a stopped turn waits for the server's end of turn before the composer is freed anyway.
export const INTERRUPT_CONFIRM_TIMEOUT_MS = 10_000;
export const INTERRUPT_UNCONFIRMED_TEXT = "停止未得到确认，已结束等待";

export interface UseAgentOptions {
  onSend?: (content: MessageContent) => void;
  onError?: (error: ConversationError) => void;
  onStatusChange?: (status: AgentStatus) => void;
  onToolResult?: (toolName: string, isError: boolean, result: unknown) => void;
}

export interface UseAgentResult {
  conversations: ConversationEntry[];
  streamingText: string;
  currentTextBlockId: string | null;
  status: AgentStatus;
  errors: ConversationError[];
  // True once the server took the message.
  send: (content: MessageContent) => Promise<boolean>;
  interrupt: () => Promise<void>;
  isLoading: boolean;
  clearConversations: () => void;
  clearErrors: () => void;
  agentId: string | null;
}

const log = createTagLogger("ui/useAgent");

const isImageGone = (error: unknown) => errorText(error).includes("Image not found");

// The server reports its own failures in the reply's `error`; for this hook they fail the request.
async function ask<D>(client: RemoteClient, type: string, data: Record<string, unknown>): Promise<D> {
  const reply = await client.request<D & { error?: unknown }>(type, data);
  const error = reply.data?.error;
  if (error !== undefined && error !== null && error !== "") throw new Error(String(error));
  return reply.data;
}

async function fetchHistory(client: RemoteClient, imageId: string): Promise<StoredMessage[]> {
  const data = await ask<{ messages?: StoredMessage[] }>(client, "image_messages_request", { imageId });
  return data.messages ?? [];
}

// Pictures reach the agent through the image-list marker in the text; the user entry keeps them
// for display only.
function payloadOf(content: MessageContent): MessageContent {
  if (typeof content === "string") return content;
  const kept = content.filter((part) => part.type !== "image");
  if (kept.length === 0) return "请查看图片";
  if (kept.length < content.length) {
    log.debug("🔍 Filtered out image parts", { removed: content.length - kept.length });
    return kept;
  }
  return content;
}

function logSend(imageId: string, content: MessageContent) {
  if (typeof content === "string") {
    log.info("🚀 Sending text message", { imageId, text: content.substring(0, 100) });
  } else {
    const parts = content.map((part) => ({ type: part.type, length: part.type === "text" ? part.text.length : part.data.length }));
    log.info("🚀 Sending multimodal message", { imageId, parts });
  }
}

// Everything one hook instance keeps between renders. The state lives here, not in React, so that
// the watchdog and the switch steps always read the state as the last action left it, even when
// several events arrive before the next render.
class ConversationRuntime {
  state = initialConversationState();
  options: UseAgentOptions = {};
  shownImageId: string | null = null;
  // Bumped at every switch; answers of requests made before it are stale.
  generation = 0;
  loadedImageId: string | null = null;
  mounted = false;
  // The running turn was not followed from its start (it went on while another conversation was
  // shown, or its deltas found no entry): its stored history is loaded again when it ends.
  catchUp = false;
  private watchdog: ReturnType<typeof setTimeout> | null = null;
  private stopWait: ReturnType<typeof setTimeout> | null = null;

  constructor(
    private readonly publish: (state: ConversationState) => void,
    readonly setAgentId: (agentId: string | null) => void,
  ) {}

  dispatch(action: ConversationAction) {
    const next = conversationReducer(this.state, action);
    if (next === this.state) return;
    this.state = next;
    this.publish(next);
  }

  cancelWatchdog() {
    if (this.watchdog !== null) clearTimeout(this.watchdog);
    this.watchdog = null;
  }

  // `statusBefore` is the status before the current event's (or send's) actions: the first event of
  // a turn started from idle does not arm the timer, every later one re-arms it.
  watchdogStep(statusBefore: AgentStatus) {
    this.cancelWatchdog();
    if (isBusy(statusBefore)) this.watchdog = setTimeout(() => this.timeOut(), ACTIVITY_TIMEOUT_MS);
  }

  private timeOut() {
    this.watchdog = null;
    log.warn("⏰ Activity timeout - no events received for 300 seconds");
    const error: ConversationError = { message: "响应超时，请重试", code: "ACTIVITY_TIMEOUT", recoverable: true };
    this.dispatch({ type: "ASSISTANT_CONVERSATION_FINISH" });
    this.dispatch({ type: "ERROR_ADD", error });
    this.dispatch({ type: "AGENT_STATUS", status: "error" });
    this.dispatch({ type: "USER_CONVERSATION_STATUS", status: "error", errorCode: "ACTIVITY_TIMEOUT" });
    this.options.onError?.(error);
    this.options.onStatusChange?.("error");
  }

  cancelStopWait() {
    if (this.stopWait !== null) clearTimeout(this.stopWait);
    this.stopWait = null;
  }

  // Armed by an interrupt of a busy turn; the server's end of turn (or its error) disarms it.
  private awaitStop() {
    this.cancelStopWait();
    if (!isBusy(this.state.agentStatus)) return;
    this.stopWait = setTimeout(() => this.stopUnconfirmed(), INTERRUPT_CONFIRM_TIMEOUT_MS);
  }

  private stopUnconfirmed() {
    this.stopWait = null;
    if (!isBusy(this.state.agentStatus)) return;
    log.warn("Interrupt not confirmed by the server, settling the turn");
    this.cancelWatchdog();
    this.dispatch({ type: "ASSISTANT_CONVERSATION_FINISH" });
    this.dispatch({ type: "AGENT_STATUS", status: "idle" });
    this.options.onStatusChange?.("idle");
    toast.warn(INTERRUPT_UNCONFIRMED_TEXT);
  }

  isCurrent(generation: number) {
    return this.generation === generation;
  }

  // A turn still running when its history arrives gets an entry to stream into again, since the
  // history replaces the entry that was receiving it.
  applyHistory(messages: StoredMessage[]) {
    log.debug("📚 Dispatching LOAD_HISTORY", { count: messages.length });
    this.dispatch({ type: "LOAD_HISTORY", messages });
    this.resumeIfBusy();
  }

  resumeIfBusy() {
    if (!isBusy(this.state.agentStatus)) return;
    this.dispatch({ type: "ASSISTANT_CONVERSATION_RESUME" });
    this.catchUp = true;
  }

  switchTo(imageId: string | null, client: RemoteClient | null) {
    this.cancelStopWait();
    if (this.shownImageId !== null) {
      conversationCache.save(this.shownImageId, this.state);
      this.loadedImageId = null;
    }
    this.shownImageId = imageId;
    this.generation += 1;
    this.catchUp = false;
    const cached = imageId === null ? null : conversationCache.get(imageId);
    if (imageId === null || cached === null) {
      this.dispatch({ type: "RESET" });
      this.setAgentId(null);
      return;
    }
    this.dispatch({ type: "RESTORE", state: cached });
    this.resumeIfBusy();
    if (isBusy(cached.agentStatus) && client) {
      const generation = this.generation;
      setTimeout(() => {
        if (this.mounted && this.isCurrent(generation)) void this.recheckBusy(client, imageId, generation);
      }, BUSY_RECHECK_DELAY_MS);
    }
  }

  // A conversation restored while busy may have finished meanwhile; its history tells.
  private async recheckBusy(client: RemoteClient, imageId: string, generation: number) {
    try {
      const messages = await fetchHistory(client, imageId);
      if (!this.isCurrent(generation)) return;
      const last = messages[messages.length - 1];
      if (last?.subtype !== "assistant" && last?.subtype !== "error") return;
      log.info("Backend completed, synced from history", { imageId });
      this.catchUp = false;
      this.dispatch({ type: "LOAD_HISTORY", messages });
      this.dispatch({ type: "AGENT_STATUS", status: "idle" });
    } catch (error) {
      if (!this.isCurrent(generation)) return;
      if (isImageGone(error)) this.dispatch({ type: "RESET" });
      else log.warn("Failed to verify backend status", error);
    }
  }

  async loadHistory(client: RemoteClient, imageId: string) {
    const generation = this.generation;
    try {
      const messages = await fetchHistory(client, imageId);
      if (!this.isCurrent(generation)) return;
      if (messages.length > 0) this.applyHistory(messages);
      this.loadedImageId = imageId;
    } catch (error) {
      if (!this.isCurrent(generation)) return;
      if (isImageGone(error)) {
        this.loadedImageId = imageId;
        this.dispatch({ type: "RESET" });
      } else {
        log.error("Failed to load messages", error);
      }
    }
  }

  async reloadAfterTurn(client: RemoteClient, imageId: string) {
    const generation = this.generation;
    log.info("Turn was not followed from its start, reloading its history", { imageId });
    try {
      const messages = await fetchHistory(client, imageId);
      if (this.isCurrent(generation) && messages.length > 0) this.applyHistory(messages);
    } catch (error) {
      log.warn("Failed to reload messages after the turn", error);
    }
  }

  async send(client: RemoteClient, imageId: string, content: MessageContent): Promise<boolean> {
    logSend(imageId, content);
    this.dispatch({ type: "ERRORS_CLEAR" });
    this.options.onSend?.(content);
    const statusBefore = this.state.agentStatus;
    this.dispatch({
      type: "USER_CONVERSATION_ADD",
      conversation: { type: "user", id: makeId("user"), content, timestamp: Date.now(), status: "pending" },
    });
    this.dispatch({ type: "ASSISTANT_CONVERSATION_START", id: makeId("assistant") });
    this.watchdogStep(statusBefore);
    // A reply that comes after the user switched belongs to a conversation no longer shown.
    const generation = this.generation;
    try {
      const data = await ask<{ agentId?: unknown }>(client, "message_send_request", { imageId, content: payloadOf(content) });
      if (!this.isCurrent(generation)) return true;
      if (typeof data.agentId === "string" && data.agentId !== "") this.setAgentId(data.agentId);
      this.dispatch({ type: "USER_CONVERSATION_STATUS", status: "success" });
      return true;
    } catch (error) {
      log.error("❌ Failed to send message", error);
      if (!this.isCurrent(generation)) return false;
      this.cancelWatchdog();
      this.dispatch({ type: "USER_CONVERSATION_STATUS", status: "error", errorCode: "SEND_FAILED" });
      this.dispatch({ type: "ASSISTANT_CONVERSATION_FINISH" });
      this.dispatch({ type: "AGENT_STATUS", status: "error" });
      this.options.onStatusChange?.("error");
      return false;
    }
  }

  async interrupt(client: RemoteClient, imageId: string) {
    this.cancelWatchdog();
    this.dispatch({ type: "USER_CONVERSATION_STATUS", status: "interrupted" });
    this.awaitStop();
    try {
      await ask(client, "agent_interrupt_request", { imageId });
    } catch (error) {
      log.error("Failed to interrupt agent", error);
    }
  }

  subscribe(client: RemoteClient, imageId: string, options: UseAgentOptions): () => void {
    const { onError, onStatusChange, onToolResult } = options;
    const removers: Array<() => void> = [];
    const on = (type: string, handle: (data: Record<string, unknown>) => void) => {
      removers.push(
        client.on(type, (event: AgentEvent) => {
          if (event.context?.imageId !== imageId) {
            log.debug("Event filtered (imageId mismatch)", { type, expected: imageId, actual: event.context?.imageId });
            return;
          }
          this.watchdogStep(this.state.agentStatus);
          handle(event.data ?? {});
        }),
      );
    };
    const status = (agent: AgentStatus, entry: "processing" | "thinking" | "streaming") => () => {
      this.dispatch({ type: "AGENT_STATUS", status: agent });
      this.dispatch({ type: "ASSISTANT_CONVERSATION_STATUS", status: entry });
      onStatusChange?.(agent);
    };

    on("message_start", (data) => this.dispatch({ type: "ASSISTANT_CONVERSATION_MESSAGE_START", messageId: String(data.messageId) }));
    on("text_delta", (data) => {
      if (this.state.streamingConversationId === null) this.catchUp = true;
      this.dispatch({ type: "TEXT_BLOCK_DELTA", text: typeof data.text === "string" ? data.text : "" });
    });
    on("conversation_start", status("thinking", "processing"));
    on("conversation_thinking", status("thinking", "thinking"));
    on("conversation_responding", status("responding", "streaming"));
    on("conversation_end", () => {
      this.cancelWatchdog();
      this.cancelStopWait();
      this.dispatch({ type: "ASSISTANT_CONVERSATION_FINISH" });
      this.dispatch({ type: "AGENT_STATUS", status: "idle" });
      onStatusChange?.("idle");
      if (this.catchUp) {
        this.catchUp = false;
        void this.reloadAfterTurn(client, imageId);
      }
    });
    on("tool_executing", () => {
      this.dispatch({ type: "AGENT_STATUS", status: "planning_tool" });
      onStatusChange?.("planning_tool");
    });
    on("tool_use_start", (data) =>
      this.dispatch({ type: "TOOL_BLOCK_PLANNING", toolCallId: String(data.toolCallId), toolName: String(data.toolName) }),
    );
    on("assistant_message", () => this.dispatch({ type: "TEXT_BLOCK_FINISH" }));
    on("tool_call_message", (data) => this.dispatch({ type: "TOOL_BLOCK_ADD", message: data as unknown as ToolCallMessage }));
    on("tool_result_message", (data) => {
      const message = data as unknown as ToolResultMessage;
      this.dispatch({ type: "TOOL_BLOCK_RESULT", message });
      if (!message.toolName || !onToolResult) return;
      try {
        onToolResult(message.toolName, Boolean(message.isError), message.result);
      } catch (error) {
        log.error("onToolResult callback threw", error);
      }
    });
    on("error_message", (data) => this.dispatch({ type: "ERROR_CONVERSATION_ADD", message: data as unknown as ErrorMessage }));
    on("error_occurred", (data) => {
      const error = data as unknown as ConversationError;
      this.cancelWatchdog();
      this.cancelStopWait();
      this.dispatch({ type: "ASSISTANT_CONVERSATION_FINISH" });
      this.dispatch({ type: "ERROR_ADD", error });
      this.dispatch({ type: "AGENT_STATUS", status: "error" });
      this.dispatch({ type: "USER_CONVERSATION_STATUS", status: "error", ...(error.code !== undefined && { errorCode: error.code }) });
      onError?.(error);
      onStatusChange?.("error");
    });

    return () => {
      for (const remove of removers) remove();
      this.cancelWatchdog();
    };
  }
}

export function useAgent(
  client: RemoteClient | null | undefined,
  imageId: string | null | undefined,
  options: UseAgentOptions = {},
): UseAgentResult {
  const [state, setState] = useState<ConversationState>(initialConversationState);
  const [agentId, setAgentId] = useState<string | null>(null);
  const [runtime] = useState(() => new ConversationRuntime(setState, setAgentId));
  runtime.options = options;
  const activeClient = client ?? null;
  const activeId = imageId || null;
  const { onSend, onError, onStatusChange, onToolResult } = options;

  useEffect(() => {
    runtime.mounted = true;
    return () => {
      runtime.mounted = false;
      runtime.cancelStopWait();
      if (runtime.shownImageId === null) return;
      conversationCache.save(runtime.shownImageId, runtime.state);
      log.debug("Saved state on unmount", { imageId: runtime.shownImageId });
    };
  }, [runtime]);

  useEffect(() => {
    if (activeId !== runtime.shownImageId) runtime.switchTo(activeId, activeClient);
    if (activeClient && activeId && runtime.loadedImageId !== activeId) void runtime.loadHistory(activeClient, activeId);
  }, [runtime, activeClient, activeId]);

  useEffect(() => {
    if (!activeClient || !activeId) return;
    return runtime.subscribe(activeClient, activeId, { onSend, onError, onStatusChange, onToolResult });
  }, [runtime, activeClient, activeId, onSend, onError, onStatusChange, onToolResult]);

  const send = useCallback(
    async (content: MessageContent) => (activeClient && activeId ? runtime.send(activeClient, activeId, content) : false),
    [runtime, activeClient, activeId],
  );
  const interrupt = useCallback(async () => {
    if (activeClient && activeId) await runtime.interrupt(activeClient, activeId);
  }, [runtime, activeClient, activeId]);
  const clearConversations = useCallback(() => runtime.dispatch({ type: "RESET" }), [runtime]);
  const clearErrors = useCallback(() => runtime.dispatch({ type: "ERRORS_CLEAR" }), [runtime]);

  return {
    conversations: state.conversations,
    streamingText: state.streamingText,
    currentTextBlockId: state.currentTextBlockId,
    status: state.agentStatus,
    errors: state.errors,
    send,
    interrupt,
    isLoading: isBusy(state.agentStatus),
    clearConversations,
    clearErrors,
    agentId,
  };
}
