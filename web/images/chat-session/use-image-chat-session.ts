// A multi-turn chat-edit session with an image proxy: opens the session, sends prompts and
// pictures turn by turn, moves to another model, and ends it. Every request belongs to one
// session; when that session ends, is replaced or its owner unmounts, the request is aborted and
// whatever still arrives for it is dropped.
import { useCallback, useEffect, useRef, useState } from "react";

import { getQuota, reportChatUsage } from "../../lib/cloud/api";
import { getUserId } from "../../lib/cloud/auth";
import { errorText } from "../../lib/error-text";
import { useUserStore, type UserId } from "../../lib/stores/user-store";
import type { ImageGenerationParams, ImageService } from "../studio/image-options";
import { imageServiceBaseUrl } from "./image-service-config";
import { readSessionId, readTurn, type ProxyTurn } from "./proxy-answers";
import {
  CREATE_SESSION_TIMEOUT_MS,
  GEMINI_MESSAGE_TIMEOUT_MS,
  GPT_IMAGE_MESSAGE_TIMEOUT_MS,
  postToProxy,
  SessionGoneError,
} from "./proxy-request";
import { isToolQuotaUsedUp } from "./tool-quota";

export interface ImageChatMessage {
  role: "user" | "assistant";
  content: string;
  // Assistant messages only.
  images?: string[];
  timestamp: number;
}

export interface ImageChatSessionState {
  sessionId: string | null;
  messages: ImageChatMessage[];
  isLoading: boolean;
  error: string | null;
  // Assistant messages that carry pictures.
  generatedCount: number;
}

export interface ImageChatSession extends ImageChatSessionState {
  startSession(initialPrompt?: string, inputImages?: string[]): Promise<string | null>;
  // True once the turn came back; false when it was refused before leaving or failed.
  sendMessage(text: string, images?: string[]): Promise<boolean>;
  switchModel(model: string): Promise<void>;
  endSession(): void;
}

// The services with chat-edit sessions on the proxy.
export type ImageChatService = Extract<ImageService, "gemini" | "gpt-image">;

export interface UseImageChatSessionOptions {
  editedParams: ImageGenerationParams;
  // The signed-in user; by default the user store's (or the token's) id.
  userId?: UserId | null;
  service?: ImageChatService;
}

export const QUOTA_USED_UP_TEXT = "工具额度已超出限制，无法继续对话编辑";
export const CARRY_OVER_PROMPT = "这是之前的编辑结果，请基于此继续";

// The session the requests of the moment belong to; replaced as a whole when the session changes.
interface LiveSession {
  id: string | null;
  controller: AbortController;
  busy: boolean;
  model: string;
}

interface ViewState {
  sessionId: string | null;
  messages: ImageChatMessage[];
  isLoading: boolean;
  error: string | null;
}

const IDLE: ViewState = { sessionId: null, messages: [], isLoading: false, error: null };

function isSignedInId(id: UserId | null | undefined): id is UserId {
  if (typeof id === "number") return Number.isFinite(id) && id > 0;
  return typeof id === "string" && id.trim() !== "";
}

const messageTimeout = (service: ImageChatService) => (service === "gemini" ? GEMINI_MESSAGE_TIMEOUT_MS : GPT_IMAGE_MESSAGE_TIMEOUT_MS);

// The model a session runs and its usage is billed under: gemini's chosen chat model, else the
// service itself.
function sessionModel(service: ImageChatService, params: ImageGenerationParams): string {
  return service === "gemini" ? params.chatModel : service;
}

function createBody(service: ImageChatService, params: ImageGenerationParams, model: string, userId: UserId) {
  const instruction = params.systemInstruction.trim() ? { systemInstruction: params.systemInstruction } : {};
  if (service !== "gemini") return { userId, ...instruction };
  return { userId, model, template: params.template, aspectRatio: params.aspectRatio, imageSize: params.resolution, ...instruction };
}

function failureOf(answer: unknown): string | null {
  if (typeof answer !== "object" || answer === null) return null;
  const { success, error } = answer as { success?: unknown; error?: unknown };
  return success === false && typeof error === "string" && error ? error : null;
}

const failureText = (error: unknown, fallback: string) => errorText(error).trim() || fallback;

function assistantMessage(turn: Extract<ProxyTurn, { ok: true }>): ImageChatMessage {
  return { role: "assistant", content: turn.text, images: turn.images, timestamp: Date.now() };
}

function report(model: string, images: string[]) {
  if (images.length === 0) return;
  reportChatUsage(model, images.length).catch(() => {});
}

export function useImageChatSession({ editedParams, userId, service = "gemini" }: UseImageChatSessionOptions): ImageChatSession {
  const storeUserId = useUserStore((state) => state.userId);
  const [view, setView] = useState<ViewState>(IDLE);

  const params = useRef(editedParams);
  params.current = editedParams;
  const signedIn = useRef<UserId | null | undefined>(null);
  signedIn.current = userId ?? storeUserId ?? getUserId();

  const live = useRef<LiveSession>({ id: null, controller: new AbortController(), busy: false, model: "" });
  const messages = useRef<ImageChatMessage[]>([]);
  const mounted = useRef(false);

  const isCurrent = (session: LiveSession) => mounted.current && live.current === session;
  const patch = useCallback((next: Partial<ViewState>) => setView((state) => ({ ...state, ...next })), []);
  const setMessages = useCallback(
    (change: (list: ImageChatMessage[]) => ImageChatMessage[]) => {
      messages.current = change(messages.current);
      patch({ messages: messages.current });
    },
    [patch],
  );

  const replaceLive = useCallback((id: string | null, model: string): LiveSession => {
    live.current.controller.abort();
    const next = { id, controller: new AbortController(), busy: false, model };
    live.current = next;
    return next;
  }, []);

  useEffect(() => {
    mounted.current = true;
    // A remount (as in strict mode) finds the session of the first mount aborted.
    if (live.current.controller.signal.aborted) live.current = { ...live.current, id: null, controller: new AbortController(), busy: false };
    return () => {
      mounted.current = false;
      live.current.controller.abort();
    };
  }, []);

  const base = useCallback(() => imageServiceBaseUrl(service), [service]);

  const openSession = useCallback(
    async (model: string, signal: AbortSignal): Promise<{ id: string } | { error: string | null }> => {
      const id = signedIn.current;
      // Billing goes by this id: without a signed-in user nothing is opened.
      if (!isSignedInId(id)) return { error: "创建会话失败" };
      const answer = await postToProxy(`${base()}/chat/create`, createBody(service, params.current, model, id), {
        timeoutMs: CREATE_SESSION_TIMEOUT_MS,
        signal,
      });
      const sessionId = readSessionId(answer);
      return sessionId ? { id: sessionId } : { error: failureOf(answer) };
    },
    [base, service],
  );

  const exchange = useCallback(
    async (session: LiveSession, prompt: string, images: string[]): Promise<ProxyTurn> => {
      const body = { sessionId: session.id, prompt, ...(images.length > 0 ? { inputImages: images } : {}) };
      const answer = await postToProxy(`${base()}/chat/message`, body, {
        timeoutMs: messageTimeout(service),
        signal: session.controller.signal,
      });
      return readTurn(answer);
    },
    [base, service],
  );

  const startSession = useCallback(
    async (initialPrompt?: string, inputImages: string[] = []): Promise<string | null> => {
      const session = replaceLive(null, sessionModel(service, params.current));
      session.busy = true;
      messages.current = [];
      setView({ ...IDLE, isLoading: true });
      try {
        const opened = await openSession(session.model, session.controller.signal);
        if (!isCurrent(session)) return null;
        if (!("id" in opened)) {
          patch({ error: opened.error ?? "创建会话失败：未返回 sessionId" });
          return null;
        }
        session.id = opened.id;
        patch({ sessionId: opened.id });
        const prompt = initialPrompt?.trim();
        if (prompt) {
          const question: ImageChatMessage = { role: "user", content: prompt, timestamp: Date.now() };
          setMessages(() => [question]);
          try {
            const turn = await exchange(session, prompt, inputImages);
            if (!isCurrent(session)) return null;
            if (!turn.ok) throw new Error(turn.error);
            setMessages((list) => [...list, assistantMessage(turn)]);
            report(session.model, turn.images);
          } catch (error) {
            if (error instanceof SessionGoneError || !isCurrent(session)) return null;
            setMessages(() => []);
            patch({ error: failureText(error, "发送初始消息失败") });
          }
        }
        return opened.id;
      } catch (error) {
        if (error instanceof SessionGoneError || !isCurrent(session)) return null;
        patch({ error: failureText(error, "创建会话失败") });
        return null;
      } finally {
        session.busy = false;
        if (isCurrent(session)) patch({ isLoading: false });
      }
    },
    [exchange, openSession, patch, replaceLive, service, setMessages],
  );

  const sendMessage = useCallback(
    async (text: string, images: string[] = []): Promise<boolean> => {
      const session = live.current;
      if (!session.id || session.busy) return false;
      session.busy = true;
      patch({ isLoading: true, error: null });
      let question: ImageChatMessage | null = null;
      try {
        try {
          const quota = await getQuota();
          if (!isCurrent(session)) return false;
          if (isToolQuotaUsedUp(quota?.data)) {
            patch({ error: QUOTA_USED_UP_TEXT });
            return false;
          }
        } catch {
          // The proxy still refuses what the account may not do; an unreadable quota stops nobody.
          if (!isCurrent(session)) return false;
        }
        const asked: ImageChatMessage = { role: "user", content: text, timestamp: Date.now() };
        question = asked;
        setMessages((list) => [...list, asked]);
        const turn = await exchange(session, text, images);
        if (!isCurrent(session)) return false;
        if (!turn.ok) throw new Error(turn.error);
        setMessages((list) => [...list, assistantMessage(turn)]);
        report(session.model, turn.images);
        return true;
      } catch (error) {
        if (error instanceof SessionGoneError || !isCurrent(session)) return false;
        if (question) setMessages((list) => list.filter((message) => message !== question));
        patch({ error: failureText(error, "发送消息失败") });
        return false;
      } finally {
        session.busy = false;
        if (isCurrent(session)) patch({ isLoading: false });
      }
    },
    [exchange, patch, setMessages],
  );

  const switchModel = useCallback(
    async (model: string) => {
      const old = live.current;
      if (!old.id || old.busy) return;
      old.busy = true;
      patch({ isLoading: true, error: null });
      let session = old;
      try {
        const opened = await openSession(model, old.controller.signal);
        if (!isCurrent(old)) return;
        if (!("id" in opened)) {
          patch({ error: opened.error ?? "切换模型失败：未返回 sessionId" });
          return;
        }
        session = replaceLive(opened.id, model);
        session.busy = true;
        patch({ sessionId: opened.id });
        const latest = [...messages.current].reverse().find((message) => message.role === "assistant" && (message.images?.length ?? 0) > 0);
        if (latest?.images) {
          try {
            await exchange(session, CARRY_OVER_PROMPT, latest.images);
          } catch {
            // The new session starts without the earlier picture; the user can send it again.
          }
          if (!isCurrent(session)) return;
        }
        const notice = model.includes("pro") ? "已切换到顶级模型，可以继续对话" : "已切换到标准模型，可以继续对话";
        setMessages((list) => [...list, { role: "assistant", content: notice, timestamp: Date.now() }]);
      } catch (error) {
        if (error instanceof SessionGoneError || !isCurrent(session)) return;
        patch({ error: failureText(error, "切换模型失败") });
      } finally {
        old.busy = false;
        session.busy = false;
        if (isCurrent(session)) patch({ isLoading: false });
      }
    },
    [exchange, openSession, patch, replaceLive, setMessages],
  );

  const endSession = useCallback(() => {
    replaceLive(null, live.current.model);
    messages.current = [];
    setView(IDLE);
  }, [replaceLive]);

  const generatedCount = view.messages.filter((message) => message.role === "assistant" && (message.images?.length ?? 0) > 0).length;
  return { ...view, generatedCount, startSession, sendMessage, switchModel, endSession };
}
