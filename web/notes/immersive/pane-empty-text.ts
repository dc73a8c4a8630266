// What the immersive pane says while it has no session to show.
export interface PaneEmptyText {
  title: string;
  hint?: string;
}

export interface PaneEmptyState {
  hasAgents: boolean;
  // The locked planner while no draft is bound.
  lockedAgentName?: string | null;
  // The agent chosen for the bound draft.
  currentAgentName?: string | null;
}

export function paneEmptyText({ hasAgents, lockedAgentName, currentAgentName }: PaneEmptyState): PaneEmptyText {
  if (!hasAgents) return { title: "暂无可用角色", hint: "等管理后台配置角色后再回来" };
  if (lockedAgentName) return { title: `正在唤醒 ${lockedAgentName}…`, hint: "马上可以聊, 它会用 propose_topic 把选题落到右侧排行榜" };
  if (currentAgentName) return { title: `正在准备 ${currentAgentName} 的会话…` };
  return { title: "↓ 在下方选个角色", hint: "草稿和角色对话流会自动绑定" };
}
