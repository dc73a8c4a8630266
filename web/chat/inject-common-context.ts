// The system prompt of a new session: who the agent is and for whom, the user's workspace
// folders, how to use the shared memory and the note tools, and (for a note-bound session) what
// was prefetched. The sections are written one after the other; each carries its own leading
// line breaks.
import type { ImageConfig } from "../lib/agent-client/types";
import { getUserId } from "../lib/cloud/auth";
import { errorText } from "../lib/error-text";
import { invoke, isDesktopShell } from "../lib/shell";
import type { DraftId } from "../lib/xiaohongshu-api";
import { prefetchContext, renderPrefetchedSection } from "./prefetch-context";

const MEMORY_MCP = "memory-mcp";
const XHS_MCP = "xiaohongshu-mcp";

export interface InjectContextOptions {
  draftId?: DraftId;
  selectionTopicId?: string | number;
  // False leaves the prefetched section out; the agent then reads everything with its tools.
  prefetchContext?: boolean;
}

interface WorkspaceFolderEntry {
  name: string;
  path: string;
}

// Role ids of the catalogue are short numbers; ids of the user's own roles are longer.
export function roleLine(roleId: string, userId: string | number | null): string {
  if (userId === null) return "";
  const kind = roleId.length > 4 ? "用户自建角色" : "系统角色";
  return `\n  你是${kind}，角色ID为${roleId}。用户的ID为${userId}。\n`;
}

async function workspaceFolders(): Promise<WorkspaceFolderEntry[]> {
  if (!isDesktopShell()) return [];
  try {
    const folders = await invoke<unknown>("get_workspace_folders");
    if (!Array.isArray(folders)) return [];
    return folders.filter(
      (folder): folder is WorkspaceFolderEntry => typeof folder?.name === "string" && typeof folder?.path === "string",
    );
  } catch (error) {
    console.warn("[injectCommonContext] workspace folders unavailable:", errorText(error));
    return [];
  }
}

export function workspaceSection(folders: WorkspaceFolderEntry[]): string {
  if (folders.length === 0) return "";
  return (
    "\n\n## 用户工作区\n\n" +
    "用户已绑定以下工作区文件夹，你可以直接使用文件操作工具读写这些目录中的内容：\n\n" +
    folders.map((folder) => `- ${folder.name}: ${folder.path}`).join("\n") +
    "\n\n当用户提到项目文件、代码或文档时，优先在这些工作区目录中查找和操作。\n" +
    "生成文件前一定要问用户确认在哪个目录下面生成，不能自己决定。\n"
  );
}

export const MEMORY_SECTION = `

## 用户运营画像 & 记忆系统

在 Tolvane 里，所有智能体共用同一份用户运营画像：它记录用户的生意是什么、卖给谁、怎么赚钱。你给出的每一条建议都要建立在这份画像之上。

### 工具名称
- 记忆工具的完整名称是 \`mcp__memory-mcp__<toolName>\`，小红书工具是 \`mcp__xiaohongshu-mcp__<toolName>\`，服务名中间是连字符 "-"。
- 不要写成下划线形式（如 \`mcp__memory_mcp__...\`），那样会报错 "No such tool available"。

### 会话开始时必须读取
1. \`memory_global(action='read', scope='profile')\`：经营主体，字段 \`subject\`（主体/品类）、\`audience\`（目标人群）、\`value-prop\`（价值主张）、\`monetization\`（变现方式）。
2. \`memory_global(action='read', scope='preferences')\`：经营资产，字段 \`keywords\`（关键词）、\`content-style\`（内容风格）、\`competitors\`（竞品）、\`proof-points\`（信任背书）、\`shelf\`（货架/商品）。
3. \`my_account(action='get_active')\`：当前激活的小红书账号；需要实时粉丝和互动数据时再调 \`get_my_profile\`，需要看用户的整个账号矩阵时调 \`my_account(action='list')\`。

### 使用规则
- 所有建议都要贴合这份画像，并结合当前激活账号的体量和所处阶段，不要给出脱离用户实际的通用建议。
- 对话中了解到新的经营事实（新品类、新人群、新卖点、变现方式变化等）时，先读取对应 scope 的现有内容并合并，再用 \`memory_global(action='write', scope='profile' 或 'preferences', field=<字段名>)\` 写回，不要覆盖掉已有信息。
- 只和某一篇笔记有关的偏好、决定不要写进记忆，而是用小红书工具的 \`save_note_memo\` 记在那篇笔记上。
`;

export function noteContextSection(draftId: DraftId, selectionTopicId?: string | number): string {
  const topicLine = selectionTopicId === undefined || selectionTopicId === "" ? "" : `\n  - selection_topic_id: ${selectionTopicId}`;
  const sourceLookup =
    topicLine === ""
      ? `3. 来源追溯：看 \`get_note\` 返回的 \`metadata.topic.source\` 前缀：
   - "selection-topic:" → \`get_selection_topic\`（topic_id 取冒号后的部分）
   - "track-report:" → \`get_track_report\`（报告 id 取冒号后的部分）
   - "keyword-analysis:" → \`keyword_analysis(action='read', keyword=<冒号后的关键词>)\`
   - "chat-session:" 或没有来源 → 不需要追溯`
      : `3. 来源追溯：本笔记来自选题，调 \`get_selection_topic(topic_id=${selectionTopicId})\`；用户问到这个选题的表现、数据时再调 \`get_topic_performance\`。`;
  return `

## 当前沉浸式会话 · 笔记上下文

你正在和用户一起打磨一篇小红书笔记。以下是内部句柄，只用于调用工具，绝不要把它们念给用户或写进回复：
  - note_id: ${draftId}${topicLine}

### 关于图片
- 不要用 \`Read\` 或 \`WebFetch\` 去读取图片地址。
- 用户让你"看看配图"时：先根据 \`get_note\` 返回的信息给出文字层面的评估，再提示用户在右侧抽屉里对应图片下方点 [让 AI 看]，把图片发给你。
- 用户消息里用 \`IMGLIST\` 标记发来的图片，一律通过 Task 子代理读图，每 3 张一组。

### 开局调用（在读取记忆工具之后）
1. \`get_note(note_id=${draftId})\`：读取标题、正文、配图和 metadata。
2. \`get_note_memos(note_id=${draftId})\` 和 \`get_note_refs(note_id=${draftId})\`：读取这篇笔记的心智和引用。按引用类型补充读取：blogger → \`lookup_user_profile\`；note → \`get_note_detail\`；selection-topic → \`get_selection_topic\`；track-report → \`get_track_report\`；image-task、media-image 只看 label 和 rationale，不读图。
${sourceLookup}
4. \`benchmark(action='list', kind='blogger')\` 和 \`benchmark(action='list', kind='note')\`：读取全局对标博主和对标笔记。

### 何时调用 save_note_memo
- preference：用户对这篇笔记表达的偏好（语气、长度、要不要 emoji 等）。
- decision：和用户一起定下来的方案（标题、封面方向、结构）。
- attempt：试过的方案；被否掉的记 status='discarded'，还在考虑的记 status='open'。
- todo：还没做完的事；完成后用这条心智自己的 id 把它标为已解决，不要新建一条。
- observation：你对数据、对标或内容的观察结论。

### "分析参考共性"请求的四步
1. 用 \`get_note_refs\` 取出这篇笔记的全部引用。
2. 按引用类型逐条读取详情（博主主页、笔记详情、报告等）。
3. 归纳它们在选题、标题、封面、结构和互动上的共性，并与当前笔记对比，指出差距。
4. 把结论用 \`save_note_memo(type='observation')\` 记下，再给出可以直接执行的修改建议。

### 何时调用 add_note_ref
- 用户或你决定把某个博主、某篇笔记、某张图、某个选题或某份报告作为这篇笔记的参考时调用，必须带上人能看懂的 \`label\`（如"@某博主 · 通勤穿搭"），不要只写 id。

### 分工
- \`memory_global\`：跨笔记的全局运营画像。
- \`save_note_memo\` / \`get_note_memos\`：只属于这篇笔记的心智（偏好、决定、尝试、待办、观察）。
- \`add_note_ref\` / \`get_note_refs\`：这篇笔记的参考对象。
- \`save_note\`：笔记本身的标题、正文、标签和配图。
`;
}

export const USER_ASSETS_EXPLAINER = `

## 用户资产上下文（重要）

会话中用户的第一条消息末尾可能带有一个 \`<user_assets>...</user_assets>\` 块，列出用户在 Tolvane 里的赛道报告（track_reports）、对标博主（benchmark_bloggers）、对标笔记（benchmark_notes）、草稿（drafts）和运营画像（operational_profile）。
- 用户说"那份报告""上次那个博主""我那篇草稿"这类指代时，先在这个块里匹配，再用工具读取详情：报告用 \`get_track_report\`，博主用 \`lookup_user_profile\`，笔记和草稿用 \`get_note\`。
- 这个块只是目录，不是全文；它只出现在第一条消息里，后续消息不会重复，需要时请自己回看或用工具读取。
- 草稿的 \`metadata.topic.source\`（如 \`chat-session:xxx\`、\`track-report:xxx\`）说明了这篇草稿是从哪里来的。
`;

// Replaces `config.systemPrompt` with the assembled prompt.
export async function injectCommonContext(config: ImageConfig, options: InjectContextOptions = {}): Promise<void> {
  const servers = config.mcpServers ?? {};
  const hasMemory = MEMORY_MCP in servers;
  const hasXhs = XHS_MCP in servers;
  const roleId = String(config.roleId ?? "");
  const draftId = options.draftId === "" ? undefined : options.draftId;

  const parts = [roleLine(roleId, getUserId()), config.systemPrompt ?? "", workspaceSection(await workspaceFolders())];
  if (hasMemory) parts.push(MEMORY_SECTION);
  if (draftId !== undefined && hasXhs) parts.push(noteContextSection(draftId, options.selectionTopicId));
  if (draftId === undefined) parts.push(USER_ASSETS_EXPLAINER);
  if (options.prefetchContext !== false && hasXhs && draftId !== undefined) {
    try {
      const context = await prefetchContext({ roleId, draftId, hasMemoryMcp: hasMemory, hasXhsMcp: hasXhs });
      parts.push(renderPrefetchedSection(context));
    } catch (error) {
      console.warn("[injectCommonContext] prefetch failed, falling back to legacy read-tools protocol:", errorText(error));
    }
  }
  config.systemPrompt = parts.join("");
}
