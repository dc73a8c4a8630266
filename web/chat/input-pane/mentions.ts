// The @-mention rules of the composer, apart from any view.
import type { MentionAgent } from "./types";

// The search text of an "@" being typed, from the text before the caret; null when no popup
// belongs there: no "@", one glued to a word ("x@ab"), or a blank or line break after it.
export function mentionQuery(beforeCaret: string): string | null {
  const at = beforeCaret.lastIndexOf("@");
  if (at < 0) return null;
  if (at > 0 && !/\s/.test(beforeCaret[at - 1] ?? "")) return null;
  const query = beforeCaret.slice(at + 1);
  return /\s/.test(query) ? null : query;
}

export function filterMentionAgents(agents: readonly MentionAgent[], query: string): MentionAgent[] {
  const wanted = query.toLowerCase();
  return agents.filter(
    (agent) => agent.name.toLowerCase().includes(wanted) || (agent.description ?? "").toLowerCase().includes(wanted),
  );
}

// The text with the "@query" before the caret replaced by "@name ", and the caret behind it.
export function insertMention(text: string, caret: number, name: string): { text: string; caret: number } {
  const before = text.slice(0, caret);
  const at = before.lastIndexOf("@");
  const start = at < 0 ? caret : at;
  const mention = `@${name} `;
  return { text: text.slice(0, start) + mention + text.slice(caret), caret: start + mention.length };
}

export function addMentioned(mentioned: readonly MentionAgent[], agent: MentionAgent): MentionAgent[] {
  return mentioned.some((held) => held.id === agent.id) ? [...mentioned] : [...mentioned, agent];
}

// Agents whose "@name" the user has since deleted are no longer mentioned. The same list comes
// back when nothing changed, so that callers can skip an update.
export function keepMentioned(mentioned: MentionAgent[], text: string): MentionAgent[] {
  const kept = mentioned.filter((agent) => text.includes(`@${agent.name}`));
  return kept.length === mentioned.length ? mentioned : kept;
}

const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

// What the mentioned agents are asked: the text without their "@name"s (and the white space after each).
export function stripMentions(text: string, agents: readonly MentionAgent[]): string {
  const stripped = agents.reduce((rest, agent) => rest.replace(new RegExp(`${escapeRegExp(`@${agent.name}`)}\\s*`, "g"), ""), text);
  return stripped.trim();
}

export function mentionPlaceholder(mentioned: readonly MentionAgent[], placeholder: string): string {
  return mentioned.length === 0 ? placeholder : `向 ${mentioned.map((agent) => agent.name).join("、")} 发送消息...`;
}
