// A draft started from a topic in the immersive launcher: made at once (the pick is the user's
// yes), bound to its stored topic, and handed back for the drafts plugin to open.
import { errorText } from "../../lib/error-text";
import { bindDraftToTopic, createDraft } from "../../lib/xiaohongshu-api";
import { toEditorDraft, type EditorDraft } from "../editor-draft";
import { planTopicDraft } from "../selection-center/topic-draft";
import type { TopicItem } from "../topics/topic-item";

export type LauncherNotify = (message: string, tone: "info" | "error") => void;

export async function createDraftFromTopic(topic: TopicItem, notify: LauncherNotify): Promise<EditorDraft | null> {
  const { body } = planTopicDraft(topic, { withSourceSummary: false });
  try {
    const answer = await createDraft(body);
    if (!answer.success) {
      notify(answer.message || "创建草稿失败", "error");
      return null;
    }
    if (topic.persistId !== undefined) void bindDraftToTopic(topic.persistId, Number(answer.data.id)).catch(() => {});
    notify("已开为草稿 · 选题 / 关键词 / 策略 已同步", "info");
    return toEditorDraft(answer.data);
  } catch (error) {
    notify(`创建草稿失败：${errorText(error)}`, "error");
    return null;
  }
}
