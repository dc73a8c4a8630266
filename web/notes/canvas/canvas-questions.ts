// The question the canvas asks before a save would empty a draft that had content.
import { confirmDialog } from "../../lib/dialogs";

export const SAVE_EMPTIED_QUESTION = "当前编辑器内容是空的, 但此前已有内容. 保存会清空草稿. 仍要继续吗? (历史版本里仍可回滚)";

export const askSaveEmptiedCanvas = () =>
  confirmDialog(SAVE_EMPTIED_QUESTION, { title: "确认清空草稿", confirmText: "仍然保存", variant: "danger" });

export const AUTO_SAVE_SKIPPED = "[CanvasEditor] auto-save 跳过: form state drift 检测到全空覆盖 (draft 主表此前有内容)";
