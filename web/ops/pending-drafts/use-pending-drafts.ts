// The pending-drafts page's data and actions: the drafts as the service lists them, and per draft
// the state of syncing it into the platform's draft box, of copying its text and of saving its
// images. Failures are told in toasts or beside the button; the list on screen stays as it was.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

import { confirmDialog, toast } from "../../lib/dialogs";
import { errorText } from "../../lib/error-text";
import { type Draft, deleteDraft, listDrafts, publishDraft } from "../../lib/xiaohongshu-api";
import { copyText } from "../../messages";
import { draftCopyText } from "./copy-text";
import { useFadingStates } from "./fading-states";
import { saveDraftImages } from "./save-draft-images";

export type SyncState = { phase: "syncing" } | { phase: "synced" } | { phase: "failed"; message: string };
export type CopyState = "copied" | "failed";

export const SYNC_HOLD_MS = 4000;
export const COPY_HOLD_MS = 2000;

export const draftKey = (draft: Pick<Draft, "id">) => String(draft.id);

// Answers of the service come in two styles; either one saying no is a failure.
function refused(answer: { success?: unknown; code?: unknown }): boolean {
  return answer.success === false || (answer.code !== undefined && answer.code !== 0);
}

export function deleteQuestion(title: string): string {
  return `确定删除草稿「${title || "无标题"}」？\n删除后不可恢复。`;
}

export function usePendingDrafts() {
  const [drafts, setDrafts] = useState<Draft[] | null>(null);
  const [loading, setLoading] = useState(false);
  const [loadError, setLoadError] = useState<string | null>(null);
  const sync = useFadingStates<SyncState>();
  const copy = useFadingStates<CopyState>();
  const saving = useFadingStates<true>();
  const mounted = useRef(true);
  const lastLoad = useRef(0);
  // Read by the actions at once, so a second click cannot start a second publish request.
  const syncing = useRef(new Set<string>());

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const load = useCallback(async () => {
    const ticket = ++lastLoad.current;
    const current = () => mounted.current && ticket === lastLoad.current;
    setLoading(true);
    try {
      const result = await listDrafts();
      if (!current()) return;
      if (result.success) {
        setDrafts(result.data);
        setLoadError(null);
      } else {
        setLoadError(result.message || "加载失败");
      }
    } catch (error) {
      if (current()) setLoadError(errorText(error) || "网络错误");
    } finally {
      if (current()) setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const { set: setSync } = sync;
  const syncDraft = useCallback(
    async (draft: Draft) => {
      const key = draftKey(draft);
      if (syncing.current.has(key)) return;
      syncing.current.add(key);
      setSync(key, { phase: "syncing" });
      try {
        const answer = await publishDraft(draft.id, { finalAction: "save_draft" });
        const done = answer.success === true || answer.code === 0;
        setSync(key, done ? { phase: "synced" } : { phase: "failed", message: answer.message || "同步失败" }, SYNC_HOLD_MS);
      } catch (error) {
        setSync(key, { phase: "failed", message: errorText(error) || "同步失败" }, SYNC_HOLD_MS);
      } finally {
        syncing.current.delete(key);
      }
    },
    [setSync],
  );

  const { set: setCopy } = copy;
  const copyDraft = useCallback(
    async (draft: Draft) => {
      const copied = await copyText(draftCopyText(draft));
      setCopy(draftKey(draft), copied ? "copied" : "failed", COPY_HOLD_MS);
      if (!copied) toast.error("复制失败，请手动选择文字复制");
    },
    [setCopy],
  );

  const { set: setSaving, clear: clearSaving } = saving;
  const saveImages = useCallback(
    async (draft: Draft) => {
      const key = draftKey(draft);
      setSaving(key, true);
      try {
        const { saved, failed } = await saveDraftImages(draft);
        if (failed.length === 0) toast.success(`已保存 ${saved.length} 张图片`);
        else toast.error(`${failed.length} 张图片保存失败（${failed[0]}）`);
      } finally {
        clearSaving(key);
      }
    },
    [setSaving, clearSaving],
  );

  const removeDraft = useCallback(async (draft: Draft) => {
    if (!(await confirmDialog(deleteQuestion(draft.title), { title: "删除草稿", confirmText: "删除", variant: "danger" }))) return;
    try {
      const answer = await deleteDraft(draft.id);
      if (refused(answer)) {
        toast.error(answer.message || "删除失败");
        return;
      }
    } catch (error) {
      toast.error(`删除失败：${errorText(error) || "网络错误"}`);
      return;
    }
    if (mounted.current) setDrafts((list) => list?.filter((entry) => draftKey(entry) !== draftKey(draft)) ?? list);
    toast.success("已删除");
  }, []);

  const pending = useMemo(() => drafts?.filter((draft) => draft.status !== "published") ?? [], [drafts]);
  const published = useMemo(() => drafts?.filter((draft) => draft.status === "published") ?? [], [drafts]);

  return {
    loaded: drafts !== null,
    pending,
    published,
    loading,
    loadError,
    load,
    syncStates: sync.states,
    copyStates: copy.states,
    savingStates: saving.states,
    syncDraft,
    copyDraft,
    saveImages,
    removeDraft,
  };
}
