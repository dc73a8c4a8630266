// The agent threads of the open draft: choosing an agent (resuming, forking or creating its
// session), a new thread, switching, deleting and renaming threads. The draft's brief and its
// metadata writer are read from the layout store at every step, because the user may switch
// drafts while a session is being made; a write for a draft no longer open is dropped.
import { useCallback, useMemo, useRef } from "react";

import type { ImageConfig, ImageRecord } from "../../lib/agent-client/types";
import { toast } from "../../lib/dialogs";
import { errorText } from "../../lib/error-text";
import { createTagLogger } from "../../lib/tag-logger";
import type { AgentThreads, DraftBrief } from "../../notes/draft-brief";
import { useWorkspaceLayoutStore } from "../../notes/workspace-layout-store";
import type { AgentRole } from "../../domain/agent-role";
import { buildSessionConfig } from "./session-config";
import {
  forkSources,
  outcomeToast,
  resumedToast,
  selectionTopicIdOf,
  threadsToTry,
  withActiveThread,
  withNewThread,
  withoutThread,
  withResumedThread,
} from "./thread-bookkeeping";

export { paneSession } from "./thread-bookkeeping";

const log = createTagLogger("Immersive");

export interface ThreadOperationDeps {
  agents: AgentRole[];
  agentsMap: Record<string, AgentRole>;
  createImage: (config: ImageConfig) => Promise<ImageRecord>;
  forkImage: (sourceImageId: string, config: ImageConfig) => Promise<{ record: ImageRecord; copiedMessageCount: number }>;
  runImage: (imageId: string) => Promise<unknown>;
  updateImage: (imageId: string, updates: Record<string, unknown>) => Promise<unknown>;
}

export interface ThreadOperations {
  onSelectAgent: (agentId: string, options?: { newThread?: boolean }) => Promise<void>;
  onNewThread: (agentId: string) => Promise<void>;
  onSwitchThread: (agentId: string, threadId: string) => Promise<void>;
  onDeleteThread: (agentId: string, threadId: string) => Promise<void>;
  onRenameThread: (threadId: string, name: string) => Promise<void>;
}

const openDraft = () => {
  const { currentDraftBrief, draftMetadataPatchHandler } = useWorkspaceLayoutStore.getState();
  return currentDraftBrief?.draftId && draftMetadataPatchHandler ? { brief: currentDraftBrief, write: draftMetadataPatchHandler } : null;
};

// Writes the patch when `draftId` is still the open draft, with the threads made from the brief
// as it is now.
async function writeIfStillOpen(draftId: string, patch: (threads: AgentThreads | undefined) => Record<string, unknown>): Promise<boolean> {
  const now = openDraft();
  if (now?.brief.draftId !== draftId) {
    log.warn("draft switched during create/fork, abandoning metadata write");
    return false;
  }
  await now.write(patch(now.brief.agentThreads));
  return true;
}

const isGoneError = (error: unknown) => {
  const message = errorText(error).toLowerCase();
  return message.includes("not found") || message.includes("does not exist");
};

const sessionIdOf = (record: ImageRecord | null | undefined) =>
  typeof record?.imageId === "string" && record.imageId !== "" ? record.imageId : null;

function agentOf({ agentsMap, agents }: ThreadOperationDeps, agentId: string): AgentRole | undefined {
  if (Object.hasOwn(agentsMap, agentId)) return agentsMap[agentId];
  return agents.find((agent) => String(agent.id) === agentId);
}

// Resume one of the agent's threads, else fork another agent's history, else start afresh.
async function selectAgent(deps: ThreadOperationDeps, agentId: string, newThread: boolean, brief: DraftBrief) {
  const { createImage, forkImage, runImage } = deps;
  const { draftId } = brief;
  const agent = agentOf(deps, agentId);
  const slot = brief.agentThreads?.[agentId];
  const hasThreads = slot !== undefined && slot.threads.length > 0;
  const dead = new Set<string>();
  let rebuilt = false;

  if (!newThread && hasThreads) {
    for (const threadId of threadsToTry(slot)) {
      try {
        await runImage(threadId);
      } catch {
        dead.add(threadId);
        continue;
      }
      await writeIfStillOpen(draftId, (threads) => ({
        agentThreads: withResumedThread(threads, agentId, threadId, dead),
        currentAgentId: agentId,
      }));
      const shown = resumedToast(agent?.name ?? "角色", threadId === slot.activeThreadId, dead.size);
      toast[shown.kind](shown.text);
      return;
    }
    rebuilt = true;
    toast.warn(`${agent?.name ?? "该角色"}的对话历史已失效, 正在重建空会话`);
  }

  if (!agent) return;
  const config = await buildSessionConfig(agent, "immersive", { draftId, selectionTopicId: selectionTopicIdOf(brief.topicSource) });

  // Only an agent new to the draft inherits another agent's history.
  const sources = !newThread && !rebuilt && !hasThreads ? forkSources(brief.agentThreads, brief.currentAgentId, agentId) : [];
  let record: ImageRecord | null = null;
  let copiedMessageCount = 0;
  for (const source of sources) {
    if (dead.has(source)) continue;
    try {
      const forked = await forkImage(source, config);
      record = forked.record;
      copiedMessageCount = forked.copiedMessageCount;
      break;
    } catch (error) {
      if (isGoneError(error)) dead.add(source);
    }
  }
  if (!record) {
    const deadSources = sources.filter((source) => dead.has(source)).length;
    if (deadSources > 0) toast.warn(`${deadSources} 条历史会话已失效, 改建空会话 (笔记沉淀仍保留, AI 会拉到偏好/对标)`);
    record = await createImage(config);
  }

  const sessionId = sessionIdOf(record);
  if (!sessionId) {
    toast.error("创建会话失败, veyra-server 没返回 imageId");
    return;
  }
  let startFailed = false;
  try {
    await runImage(sessionId);
  } catch {
    startFailed = true;
  }
  const written = await writeIfStillOpen(draftId, (threads) => ({
    agentThreads: withNewThread(threads, dead, agentId, sessionId),
    currentAgentId: agentId,
  }));
  if (!written) return;
  toast.success(outcomeToast({ name: agent.name, rebuilt, newThread, copiedMessageCount }));
  if (startFailed) toast.error("角色已绑定但会话起动失败, 发消息可能没响应");
}

export function useAgentThreads(deps: ThreadOperationDeps): ThreadOperations {
  const latest = useRef(deps);
  latest.current = deps;
  const inFlight = useRef(new Set<string>());

  // Runs `body` unless the same operation is under way; the key is given back however it ends.
  const once = useCallback(async (key: string, body: () => Promise<void>) => {
    if (inFlight.current.has(key)) {
      log.info("inflight, ignoring repeat:", key);
      return;
    }
    inFlight.current.add(key);
    try {
      await body();
    } finally {
      inFlight.current.delete(key);
    }
  }, []);

  const onSelectAgent = useCallback(
    async (agentId: string, options: { newThread?: boolean } = {}) => {
      const start = openDraft();
      if (!start) return;
      const newThread = options.newThread === true;
      await once(`${start.brief.draftId}:${agentId}:${newThread ? "new" : "switch"}`, async () => {
        try {
          await selectAgent(latest.current, agentId, newThread, start.brief);
        } catch (error) {
          toast.error(`角色切换失败: ${errorText(error)}`);
        }
      });
    },
    [once],
  );

  const onNewThread = useCallback((agentId: string) => onSelectAgent(agentId, { newThread: true }), [onSelectAgent]);

  const onSwitchThread = useCallback(
    async (agentId: string, threadId: string) => {
      const start = openDraft();
      if (!start) return;
      const { draftId } = start.brief;
      if (!start.brief.agentThreads?.[agentId]?.threads.includes(threadId)) {
        toast.warn("该对话已不在这篇笔记里");
        return;
      }
      await once(`${draftId}:${agentId}:thread:${threadId}`, async () => {
        try {
          await latest.current.runImage(threadId);
        } catch {
          toast.error("会话恢复失败, 该 thread 可能已被服务端清理. 删掉重开试试");
          return;
        }
        try {
          await writeIfStillOpen(draftId, (threads) => ({ agentThreads: withActiveThread(threads, agentId, threadId), currentAgentId: agentId }));
        } catch (error) {
          toast.error(`角色切换失败: ${errorText(error)}`);
        }
      });
    },
    [once],
  );

  // Only the draft forgets the thread; the session stays on the server.
  const onDeleteThread = useCallback(async (agentId: string, threadId: string) => {
    const start = openDraft();
    if (!start?.brief.agentThreads?.[agentId]?.threads.includes(threadId)) return;
    try {
      await start.write({ agentThreads: withoutThread(start.brief.agentThreads, agentId, threadId) });
      toast.success("已删除该对话");
    } catch (error) {
      toast.error(`删除失败: ${errorText(error)}`);
    }
  }, []);

  const onRenameThread = useCallback(async (threadId: string, name: string) => {
    const description = name.trim();
    if (description === "") return;
    try {
      await latest.current.updateImage(threadId, { description });
      toast.success("已重命名");
    } catch (error) {
      toast.error(`重命名失败: ${errorText(error)}`);
    }
  }, []);

  return useMemo(
    () => ({ onSelectAgent, onNewThread, onSwitchThread, onDeleteThread, onRenameThread }),
    [onSelectAgent, onNewThread, onSwitchThread, onDeleteThread, onRenameThread],
  );
}
