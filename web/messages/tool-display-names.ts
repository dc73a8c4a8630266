// Short Chinese labels for the tools agents call, as the message list shows them.
export const toolDisplayNames: Readonly<Record<string, string>> = {
  get_note: "看当前笔记",
  save_note_memo: "记笔记备忘",
  get_note_memos: "查笔记备忘",
  add_note_ref: "加笔记引用",
  get_note_refs: "查笔记引用",
  search_notes: "搜小红书笔记",
  search_collect_notes: "搜索并采集笔记",
  note_detail_by_id: "看笔记详情",
  get_note_detail: "看笔记详情",
  get_cached_data: "查找本地笔记缓存",
  get_cached_note_detail: "查本地笔记详情",
  save_note: "保存笔记",
  publish_note: "发布笔记",
  update_note_images: "改笔记配图",
  fetch_user_profile: "查博主主页",
  get_user_profile: "看博主档案",
  lookup_user_profile: "研究博主",
  get_blogger_dossier: "博主多维档案",
  account_analysis: "看博主分析",
  list_benchmark_blogger: "查对标博主",
  list_benchmark_note: "查对标笔记",
  get_selection_topic: "看选题档案",
  list_selection_topics: "查选题档案",
  list_selection_directions: "查选题方向",
  propose_topic: "新增/深化选题",
  propose_direction: "新增/深化方向",
  get_topic_performance: "看选题业绩",
  track_supply_insight: "看赛道洞察",
  get_track_report: "看赛道报告",
  create_draft: "建草稿",
  update_draft: "更新草稿",
  create_image_task: "生成图片",
  edit_image: "改图",
  keyword_suggestions: "查关键词下拉",
  keyword_analysis: "关键词分析",
  memory_global: "读写运营画像",
  get_my_profile: "查运营画像",
  benchmark: "对标库",
};

// "mcp__<server>__<tool>": the server part ends at the first "__" after the prefix.
const SERVER_PREFIX = /^mcp__.*?__/;

export function bareToolName(name: string): string {
  return name.replace(SERVER_PREFIX, "");
}

export function toolLabel(name: string): string {
  const bare = bareToolName(name);
  return Object.hasOwn(toolDisplayNames, bare) ? toolDisplayNames[bare]! : bare.replaceAll("_", " ");
}
