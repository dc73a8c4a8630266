// Every service call the drafts plugin makes on drafts, with its toasts. One instance lives as long
// as the plugin. It remembers the newest stored object of each draft (so a save carries metadata
// that agents wrote meanwhile) and the one create of each unsaved draft, which a save and a
// metadata patch that race each other both wait for instead of creating the draft twice.
import { readAsDataUrl } from "../../lib/read-as-data-url";
import {
  bindPublishedNoteToDraft,
  createDraft,
  deleteDraft,
  type DraftBody,
  type DraftMetadata,
  getDraftImageUrl,
  listDraftRevisions,
  listDrafts,
  publishDraft,
  rollbackDraft,
  saveDraftRevision,
  updateDraft,
  uploadDraftImage,
} from "../../lib/xiaohongshu-api";
import { eitherOk } from "../../lib/xiaohongshu-api/envelope";
import { type EditorDraft, type EditorRevision, toEditorDraft, toEditorRevision } from "../editor-draft";
import { type DraftForm, withEditedKeys } from "./draft-form";

export type Notify = (message: string, tone: "info" | "error") => void;

export interface DraftActionHooks {
  notify: Notify;
  /** The draft open in an editor, read again after every await. */
  selectedId(): string | null;
  /** A draft the service answered with; `replacing` names the unsaved draft it was created from. */
  stored(draft: EditorDraft, replacing?: string): void;
  /** The open draft's metadata changed on the page before the service answered. */
  patched(draft: EditorDraft): void;
}

export const isUnsavedId = (id: string) => id.startsWith("new-");

export const newUnsavedDraft = (now = Date.now()): EditorDraft => ({
  id: `new-${now}`,
  title: "",
  content: "",
  images: [],
  tags: [],
  status: "draft",
  metadata: {},
  createdAt: now,
  updatedAt: now,
});

const messageOr = (message: string | undefined, fallback: string) => message || fallback;

export function createDraftActions(hooks: DraftActionHooks) {
  const { notify } = hooks;
  const latest = new Map<string, EditorDraft>();
  const creates = new Map<string, Promise<EditorDraft | null>>();

  const remember = (draft: EditorDraft) => {
    latest.set(draft.id, draft);
    return draft;
  };
  const newest = (draft: EditorDraft) => latest.get(draft.id) ?? draft;
  const stillOpen = (...ids: string[]) => {
    const selected = hooks.selectedId();
    return selected !== null && ids.includes(selected);
  };

  // The create already started for an unsaved draft; looked up and started without an await in
  // between, so two callers in the same moment share one.
  const pendingCreate = (unsavedId: string) => creates.get(unsavedId);

  function createOnce(unsaved: EditorDraft, body: DraftBody, report: (result: Awaited<ReturnType<typeof createDraft>>) => void): Promise<EditorDraft | null> {
    const pending = createDraft(body).then((result) => {
      report(result);
      if (!result.success) return null;
      const draft = remember(toEditorDraft(result.data));
      hooks.stored(draft, unsaved.id);
      return draft;
    });
    // A failed create may be tried again; a thrown one too.
    const settled = pending.catch(() => null).then((draft) => {
      if (!draft) creates.delete(unsaved.id);
      return draft;
    });
    creates.set(unsaved.id, settled);
    return pending;
  }

  async function update(draft: EditorDraft, body: DraftBody): Promise<EditorDraft | null> {
    const result = await updateDraft(draft.id, body);
    if (!result.success) {
      notify(messageOr(result.message, "保存失败"), "error");
      return null;
    }
    notify("已保存", "info");
    const saved = remember(toEditorDraft(result.data));
    hooks.stored(saved);
    return saved;
  }

  async function saveDraft(draft: EditorDraft, patch: DraftForm): Promise<EditorDraft | null> {
    try {
      if (isUnsavedId(draft.id)) {
        const pending = pendingCreate(draft.id);
        const created = pending && (await pending);
        if (created) return await update(newest(created), { ...patch, metadata: withEditedKeys(created.metadata, draft.metadata, patch.metadata) });
        const body = {
          title: patch.title ?? draft.title,
          content: patch.content ?? draft.content,
          images: patch.images ?? draft.images,
          tags: patch.tags ?? draft.tags,
          metadata: withEditedKeys(newest(draft).metadata, draft.metadata, patch.metadata ?? draft.metadata),
        };
        return await createOnce(draft, body, (result) =>
          result.success ? notify("草稿已创建", "info") : notify(messageOr(result.message, "创建失败"), "error"),
        );
      }
      return await update(draft, { ...patch, metadata: withEditedKeys(newest(draft).metadata, draft.metadata, patch.metadata) });
    } catch {
      notify("保存失败，请检查网络", "error");
      return null;
    }
  }

  async function patchSaved(draft: EditorDraft, patch: Record<string, unknown>, openIds: string[]) {
    const current = newest(draft);
    const metadata: DraftMetadata = { ...current.metadata, ...patch };
    const merged = remember({ ...current, metadata });
    if (stillOpen(...openIds)) hooks.patched(merged);
    try {
      const result = await updateDraft(draft.id, { metadata });
      if (!result.success) {
        console.warn("[applyMetadataPatch] updateDraft returned not-success", result.message);
        return;
      }
      const saved = toEditorDraft(result.data);
      // A later patch already sits on the page; this answer must not take it back.
      if (latest.get(draft.id) === merged) remember(saved);
      if (stillOpen(...openIds)) hooks.stored(newest(saved));
    } catch (error) {
      console.warn("[applyMetadataPatch] updateDraft threw, metadata not persisted", error);
    }
  }

  return {
    async loadDrafts(): Promise<EditorDraft[] | null> {
      try {
        const result = await listDrafts();
        if (!result.success) {
          notify(messageOr(result.message, "加载草稿失败"), "error");
          return null;
        }
        return result.data.map((draft) => remember(toEditorDraft(draft)));
      } catch {
        notify("无法连接小红书服务", "error");
        return null;
      }
    },

    saveDraft,

    async applyMetadataPatch(selected: EditorDraft | null, patch: Record<string, unknown>): Promise<void> {
      if (!selected) {
        console.warn("[applyMetadataPatch] no selected draft, skipping patch");
        return;
      }
      if (!isUnsavedId(selected.id)) return patchSaved(selected, patch, [selected.id]);
      try {
        const pending = pendingCreate(selected.id);
        const created = pending && (await pending);
        if (created) return await patchSaved(created, patch, [selected.id, created.id]);
        const metadata = { ...newest(selected).metadata, ...patch };
        const body = { title: selected.title, content: selected.content, images: selected.images, tags: selected.tags, metadata };
        await createOnce(selected, body, (result) => {
          if (!result.success) console.warn("[applyMetadataPatch] createDraft returned not-success", result.message);
        });
      } catch (error) {
        console.warn("[applyMetadataPatch] createDraft threw, metadata not persisted", error);
      }
    },

    async listRevisions(draftId: string): Promise<EditorRevision[]> {
      try {
        const result = await listDraftRevisions(draftId);
        if (result.success) return result.data.map(toEditorRevision);
        notify(messageOr(result.message, "加载版本失败"), "error");
      } catch {
        notify("加载版本失败", "error");
      }
      return [];
    },

    async saveRevision(draftId: string, reason = "手动打卡"): Promise<boolean> {
      try {
        const result = await saveDraftRevision(draftId, reason);
        notify(result.success ? "版本已打卡" : messageOr(result.message, "打卡失败"), result.success ? "info" : "error");
        return result.success;
      } catch {
        notify("打卡失败", "error");
        return false;
      }
    },

    async rollbackRevision(draftId: string, revisionNumber: number): Promise<EditorDraft | null> {
      try {
        const result = await rollbackDraft(draftId, revisionNumber);
        if (!result.success) {
          notify(messageOr(result.message, "回滚失败"), "error");
          return null;
        }
        notify(`已回滚到 v${revisionNumber}`, "info");
        const draft = remember(toEditorDraft(result.data));
        hooks.stored(draft);
        return draft;
      } catch {
        notify("回滚失败", "error");
        return null;
      }
    },

    async publishDraft(draftId: string, scheduleAt?: string): Promise<boolean> {
      try {
        const envelope = await publishDraft(draftId, scheduleAt === undefined ? {} : { scheduleAt });
        if (!eitherOk(envelope)) {
          notify(messageOr(envelope.message, "发布失败"), "error");
          return false;
        }
        notify(scheduleAt === undefined ? "发布成功" : "已设置定时发布", "info");
        return true;
      } catch {
        notify("发布失败", "error");
        return false;
      }
    },

    async deleteDraft(draftId: string): Promise<boolean> {
      try {
        const envelope = await deleteDraft(draftId);
        if (!eitherOk(envelope)) {
          notify(messageOr(envelope.message, "删除失败"), "error");
          return false;
        }
        latest.delete(draftId);
        notify("已删除", "info");
        return true;
      } catch {
        notify("删除失败", "error");
        return false;
      }
    },

    async bindPublishedNote(draftId: string, noteId: string): Promise<{ success: boolean; message?: string }> {
      try {
        const result = await bindPublishedNoteToDraft(Number(draftId), noteId);
        if (result.success) {
          notify("已绑定 · 已创建公开数据回流任务", "info");
          return { success: true, message: result.message };
        }
        notify(messageOr(result.message, "绑定失败"), "error");
        return { success: false, message: result.message };
      } catch (error) {
        notify("绑定失败", "error");
        return { success: false, message: error instanceof Error ? error.message : undefined };
      }
    },

    async uploadImage(file: File): Promise<string | null> {
      try {
        const result = await uploadDraftImage(await readAsDataUrl(file));
        if (result.success) return getDraftImageUrl(result.data.path);
        notify(messageOr(result.message, "图片上传失败"), "error");
      } catch {
        notify("图片上传失败", "error");
      }
      return null;
    },
  };
}

export type DraftActions = ReturnType<typeof createDraftActions>;
