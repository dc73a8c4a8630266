// Handing one collected note to an agent: a new session for the chosen agent ("与{name}协作中"),
// the note with its pictures waiting as the chat's note reference, that session made current and
// the chat opened. The library's "一键拆解" and the dashboards' "发送给智能体" both go this way.
import type { ImageConfig, ImageRecord } from "../lib/agent-client/types";
import { errorText } from "../lib/error-text";
import type { TrendingItem } from "../lib/xiaohongshu-api";
import { fetchNoteImages } from "../domain/note-images";
import type { AgentRole } from "../domain/agent-role";
import type { PendingNoteRef } from "../domain/main-context";
import { injectCommonContext } from "./inject-common-context";

function hasSome(value: unknown): boolean {
  if (value === undefined || value === null) return false;
  if (Array.isArray(value)) return value.length > 0;
  if (typeof value === "object") return Object.keys(value).length > 0;
  return true;
}

/** A plain working session with the agent, before the common context completes its prompt. */
export function agentSessionConfig(agent: AgentRole, now = Date.now()): ImageConfig {
  const roleId = String(agent.id);
  const config: ImageConfig = {
    roleId,
    name: `${roleId}_${now}`,
    description: `与${agent.name}协作中`,
    systemPrompt: agent.systemPrompt,
  };
  if (hasSome(agent.mcpServers)) config.mcpServers = agent.mcpServers;
  if (hasSome(agent.disallowedTools)) config.disallowedTools = agent.disallowedTools;
  if (hasSome(agent.tools)) config.tools = agent.tools;
  return config;
}

export async function buildAgentSession(agent: AgentRole, now = Date.now()): Promise<ImageConfig> {
  const config = agentSessionConfig(agent, now);
  await injectCommonContext(config);
  return config;
}

/** The note with its pictures: asked of the data service when it came without them. */
export async function withNoteImages(note: TrendingItem): Promise<TrendingItem> {
  const noteId = note.noteId ?? note.id;
  if (note.imageList.length > 0 || !noteId) return note;
  const images = await fetchNoteImages(noteId);
  return images.length > 0 ? { ...note, imageList: images } : note;
}

export interface NoteHandOverTarget {
  createImage: (config: ImageConfig) => Promise<ImageRecord>;
  setPendingNoteRef: (note: PendingNoteRef) => void;
  setCurrentImageId: (id: string) => void;
  navigate: (path: string) => void;
}

/**
 * Opens the chat with the agent and the note waiting in it. Resolves false (with the reason in the
 * console under `logTag`) when no session could be made; nothing is half set up then.
 * `imagesFetched` says the note's pictures were asked for already, so they are not asked again.
 */
export async function handNoteToAgent(
  note: TrendingItem,
  agent: AgentRole,
  target: NoteHandOverTarget,
  logTag: string,
  { imagesFetched = false }: { imagesFetched?: boolean } = {},
): Promise<boolean> {
  try {
    // A caller that already asked for the note's pictures passes it on as it is.
    const [config, withImages] = await Promise.all([buildAgentSession(agent), imagesFetched ? note : withNoteImages(note)]);
    const record = await target.createImage(config);
    if (!record?.imageId) return false;
    target.setPendingNoteRef({ ...withImages });
    target.setCurrentImageId(record.imageId);
    target.navigate("/chat");
    return true;
  } catch (failure) {
    console.error(`[${logTag}] agent select failed:`, errorText(failure));
    return false;
  }
}
