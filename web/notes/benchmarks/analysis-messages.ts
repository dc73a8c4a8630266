// What the benchmarks tab hands the immersive chat: an action marker (the chat shows it as a card)
// and the request to the agent.
import { buildActionMarker, disarmMarkerSyntax } from "../../domain/message-markers";

const LOCAL_CACHE_FIRST = "优先查本地已采集的笔记缓存 (毫秒级出结果, 别去实时拉小红书)";

export function benchmarkAnalysisMessage(bloggers: number, notes: number): string {
  return buildActionMarker(
    "analyze-benchmark",
    { bloggers: String(bloggers), notes: String(notes) },
    `帮我分析这篇笔记沉淀的 ${bloggers} 位对标博主 + ${notes} 篇对标笔记, ${LOCAL_CACHE_FIRST}, 看他们标题、开头、段落结构、互动钩子上的共性套路, 给我 3 个针对这篇笔记可借鉴的具体方案, 分析完把结论沉淀到笔记备忘.`,
  );
}

// The title and id come from the platform or from what the user pasted: the marker's fields carry
// them exactly, and the request quotes them as they read, unable to open or end a marker.
export function singleNoteAnalysisMessage(noteId: string, title: string): string {
  const name = title ? `《${disarmMarkerSyntax(title)}》` : "这条对标笔记";
  return buildActionMarker(
    "analyze-single-note",
    { noteId, title },
    `帮我深度拆解对标笔记 ${name}, ${LOCAL_CACHE_FIRST}, 从标题钩子、开头钩子、段落结构、互动钩子四个维度看套路, 给我 3 个针对当前笔记可借鉴的具体方案, 分析完把结论沉淀到笔记备忘.` +
      `\n\n> 参考: note_id ${disarmMarkerSyntax(noteId)}`,
  );
}
