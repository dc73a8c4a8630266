// The questions asked before a draft is published, deleted, emptied or left with unsaved changes;
// the editor and the list ask the same ones.
import { confirmDialog } from "../../lib/dialogs";

const titleOf = (title: string) => title.trim() || "无标题";

export const askPublish = (title: string) =>
  confirmDialog(`确认把「${titleOf(title)}」发布到小红书？\n发布后立即出现在你的主页, 无法撤回.`, {
    title: "确认发布",
    confirmText: "立即发布",
    variant: "danger",
  });

export const askDelete = (title: string) =>
  confirmDialog(`确认删除「${titleOf(title)}」？\n关联的 AI 笔记备忘和参考会一并删除, 不可恢复.`, {
    title: "删除草稿",
    confirmText: "删除",
    variant: "danger",
  });

export const askSaveEmptied = () =>
  confirmDialog("当前编辑器内容是空的, 但此前已有内容. 保存会清空草稿正文和标题, 是否继续? (历史版本里仍可回滚)", {
    title: "确认清空草稿",
    confirmText: "仍然保存",
    variant: "danger",
  });

export const askLeaveUnsaved = (title: string) =>
  confirmDialog(`「${titleOf(title)}」还有未保存的修改, 离开后这些修改会丢失. 是否继续?`, {
    title: "放弃未保存的修改",
    confirmText: "放弃修改",
    cancelText: "继续编辑",
    variant: "warning",
  });
