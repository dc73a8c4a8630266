// What the mention dialog hands back: how the current conversation is passed on, and what each
// mentioned agent is told besides the message.

export type ContextFormat = "summary" | "structured" | "raw" | "custom";

export interface ContextFormatOption {
  value: ContextFormat;
  label: string;
  description: string;
}

// In menu order.
export const CONTEXT_FORMATS: readonly ContextFormatOption[] = [
  { value: "summary", label: "摘要模式", description: "AI 自动总结对话要点，适合长对话" },
  { value: "structured", label: "结构化模式", description: "提取关键信息、待办事项、决策点" },
  { value: "raw", label: "原文模式", description: "传递完整对话内容，信息最完整" },
  { value: "custom", label: "自定义模式", description: "手动编辑要传递的上下文内容" },
];

export function formatOption(value: ContextFormat): ContextFormatOption {
  const option = CONTEXT_FORMATS.find((format) => format.value === value);
  if (!option) throw new Error(`unknown context format ${value}`);
  return option;
}

export interface MentionAgent {
  id: string;
  name: string;
  icon: string;
}

export interface AgentMessageConfig {
  agent: MentionAgent;
  customMessage: string;
  // True exactly when `customMessage` is not empty.
  useCustomMessage: boolean;
}

export interface MentionConfirmResult {
  contextFormat: ContextFormat;
  // Only for "custom".
  customContext?: string;
  agentConfigs: AgentMessageConfig[];
  addToCurrentGroup: boolean;
}

export interface MentionChoices {
  contextFormat: ContextFormat;
  customContext: string;
  perAgentInstructions: boolean;
  entries: readonly AgentMessageConfig[];
  // Whether a current group was offered at all, and the user's choice for it.
  hasCurrentGroup: boolean;
  addToCurrentGroup: boolean;
}

export const emptyAgentConfigs = (agents: readonly MentionAgent[]): AgentMessageConfig[] =>
  agents.map((agent) => ({ agent, customMessage: "", useCustomMessage: false }));

// Per-agent instructions are offered only when more than one agent is mentioned.
export const offersPerAgentInstructions = (agentCount: number): boolean => agentCount > 1;

export function withAgentMessage(entries: readonly AgentMessageConfig[], agentId: string, customMessage: string): AgentMessageConfig[] {
  return entries.map((entry) =>
    entry.agent.id === agentId ? { ...entry, customMessage, useCustomMessage: customMessage !== "" } : entry,
  );
}

export function mentionResult(choices: MentionChoices): MentionConfirmResult {
  const perAgent = choices.perAgentInstructions && offersPerAgentInstructions(choices.entries.length);
  return {
    contextFormat: choices.contextFormat,
    // Text typed under "custom" and then left behind by another format is not passed on.
    ...(choices.contextFormat === "custom" ? { customContext: choices.customContext } : {}),
    agentConfigs: perAgent
      ? choices.entries.map((entry) => ({ ...entry }))
      : emptyAgentConfigs(choices.entries.map((entry) => entry.agent)),
    addToCurrentGroup: choices.hasCurrentGroup && choices.addToCurrentGroup,
  };
}
