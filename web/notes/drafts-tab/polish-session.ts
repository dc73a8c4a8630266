// "AI润色发布": the agent session that polishes a draft and publishes it, and the message that
// asks it to.
import { agentSessionConfig, buildAgentSession } from "../../chat";
import type { DraftId } from "../../lib/xiaohongshu-api";

/** The session's configuration before the common context completes its prompt. */
export const polishSessionConfig = agentSessionConfig;

export const buildPolishSession = buildAgentSession;

export const polishMessage = (draftId: DraftId) => `查看并润色id为${draftId}的小红书草稿箱然后发布`;
