// What the immersive pane says while its conversation is empty, and what its composer asks.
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
  // The session is there and the client connected.
  ready?: boolean;
}

export function paneEmptyText({ hasAgents, lockedAgentName, currentAgentName, ready = false }: PaneEmptyState): PaneEmptyText {
  if (!hasAgents) return { title: "暂无可用角色", hint: "等管理后台配置角色后再回来" };
  if (ready && lockedAgentName) return { title: `和 ${lockedAgentName} 协作`, hint: "聊聊你想做的赛道, 它会把综合后的选题落到右侧排行榜" };
  if (ready && currentAgentName) return { title: `和 ${currentAgentName} 协作`, hint: "直接说点什么, 或问问关于这篇笔记的事" };
  if (lockedAgentName) return { title: `正在唤醒 ${lockedAgentName}…`, hint: "马上可以聊, 它会用 propose_topic 把选题落到右侧排行榜" };
  if (currentAgentName) return { title: `正在准备 ${currentAgentName} 的会话…` };
  return { title: "↓ 在下方选个角色", hint: "草稿和角色对话流会自动绑定" };
}

export function inputPlaceholder({ hasAgents, lockedAgentName, currentAgentName, ready = false }: PaneEmptyState): string {
  if (!hasAgents) return "暂无可用角色";
  const name = currentAgentName ?? lockedAgentName;
  if (name && ready) return `问 ${name} ...`;
  if (name) return `${name} 正在唤醒…`;
  return "上方先选个角色";
}
