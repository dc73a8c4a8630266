// The summary of the open draft that the chat reads: what the agent needs to know about the
// draft without loading it. Values the draft does not have are left out rather than empty.
import type { DraftMetadata } from "../lib/xiaohongshu-api";
import { isPlainObject } from "../lib/plain-object";
import type { EditorDraft } from "./editor-draft";

export type AgentThreads = NonNullable<DraftMetadata["agentThreads"]>;

export interface DraftBrief {
  draftId: string;
  draftTitle: string;
  topicReason?: string;
  topicSource?: string;
  keywords?: string[];
  rationale?: string;
  agentThreads?: AgentThreads;
  currentAgentId?: string;
  /** The remote addresses behind the image proxy, so the agent can fetch them itself. */
  draftImages?: string[];
}

const PROXY_MARK = "/v1/proxy/image?url=";
const MAX_UNWRAPS = 5;

export function unwrapProxiedImageUrl(address: string): string {
  let current = address;
  for (let round = 0; round < MAX_UNWRAPS; round++) {
    const at = current.indexOf(PROXY_MARK);
    const value = at < 0 ? "" : current.slice(at + PROXY_MARK.length);
    if (value === "") break;
    try {
      current = decodeURIComponent(value);
    } catch {
      break;
    }
  }
  return current;
}

const textOrNothing = (value: unknown): string | undefined => (typeof value === "string" && value !== "" ? value : undefined);

// Drafts saved before an agent could hold several threads name one session per agent.
function threadsFromDraftAgents(draftAgents: unknown): AgentThreads | undefined {
  if (!isPlainObject(draftAgents)) return undefined;
  const threads: AgentThreads = {};
  for (const [agentId, sessionId] of Object.entries(draftAgents)) {
    if (typeof sessionId === "string" && sessionId !== "") threads[agentId] = { threads: [sessionId], activeThreadId: sessionId };
  }
  return Object.keys(threads).length > 0 ? threads : undefined;
}

export function buildDraftBrief(draft: EditorDraft): DraftBrief {
  const metadata: DraftMetadata = isPlainObject(draft.metadata) ? draft.metadata : {};
  const topic = isPlainObject(metadata.topic) ? metadata.topic : {};
  const brief: DraftBrief = { draftId: draft.id, draftTitle: draft.title ?? "" };
  const set = <K extends keyof DraftBrief>(key: K, value: DraftBrief[K] | undefined) => {
    if (value !== undefined) brief[key] = value;
  };
  set("topicReason", textOrNothing(topic.reason));
  set("topicSource", textOrNothing(topic.source));
  if (Array.isArray(metadata.keywords) && metadata.keywords.length > 0) set("keywords", metadata.keywords);
  set("rationale", textOrNothing(metadata.rationale));
  set("agentThreads", isPlainObject(metadata.agentThreads) ? metadata.agentThreads : threadsFromDraftAgents(metadata.draftAgents));
  set("currentAgentId", textOrNothing(metadata.currentAgentId));
  if (draft.images.length > 0) set("draftImages", draft.images.map(unwrapProxiedImageUrl));
  return brief;
}
