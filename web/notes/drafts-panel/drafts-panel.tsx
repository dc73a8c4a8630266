// The "草稿箱" dock plugin: the draft list and every service call on drafts, the brief of the open
// draft for the chat, and the metadata patch handler through which the chat writes into it.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

import { ToastContainer } from "../../ui/toast-container";
import { useToast } from "../../ui/use-toast";
import { buildDraftBrief } from "../draft-brief";
import type { EditorDraft } from "../editor-draft";
import { ImmersiveLauncher } from "../immersive/immersive-launcher";
import { createDraftFromTopic } from "../immersive/launcher-draft";
import type { TopicItem } from "../topics/topic-item";
import { useNotebookReload } from "../use-notebook-reload";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import { CreationCenter } from "./creation-center";
import { createDraftActions, isUnsavedId, newUnsavedDraft } from "./draft-actions";
import { putDraft } from "./follow-selection";
import { forgetForm } from "./form-memory";

export interface DraftsPanelProps {
  isActive: boolean;
  onClose: () => void;
}

/** Writes a patch into the open draft's metadata; nothing happens while no drafts plugin is mounted. */
export function applyMetadataPatch(patch: Record<string, unknown>): Promise<unknown> {
  return useWorkspaceLayoutStore.getState().draftMetadataPatchHandler?.(patch) ?? Promise.resolve();
}

const publishBrief = (draft: EditorDraft | null) => useWorkspaceLayoutStore.getState().setCurrentDraftBrief(draft ? buildDraftBrief(draft) : null);

export function DraftsPanel({ isActive }: DraftsPanelProps) {
  const { toasts, showToast, dismissToast } = useToast();
  const [drafts, setDrafts] = useState<EditorDraft[]>([]);
  const [initialDraftId, setInitialDraftId] = useState<string | null>(null);
  const [replaced, setReplaced] = useState<Record<string, string>>({});
  const selectedRef = useRef<EditorDraft | null>(null);
  const mounted = useRef(true);
  const layoutMode = useWorkspaceLayoutStore((state) => state.layoutMode);
  const pendingDraftId = useWorkspaceLayoutStore((state) => state.pendingDraftId);

  const actions = useMemo(
    () =>
      createDraftActions({
        notify: (message, tone) => void showToast(message, tone),
        selectedId: () => selectedRef.current?.id ?? null,
        stored: (draft, replacing) => {
          if (!mounted.current) return;
          setDrafts((list) => putDraft(list, draft, replacing));
          if (replacing) setReplaced((map) => ({ ...map, [replacing]: draft.id }));
          const selected = selectedRef.current;
          if (selected && (selected.id === draft.id || selected.id === replacing)) {
            selectedRef.current = draft;
            publishBrief(draft);
          }
        },
        patched: (draft) => {
          if (!mounted.current) return;
          setDrafts((list) => (list.some((entry) => entry.id === draft.id) ? putDraft(list, draft) : list));
          selectedRef.current = draft;
          publishBrief(draft);
        },
      }),
    [showToast],
  );

  useEffect(() => {
    mounted.current = true;
    const { registerDraftMetadataPatchHandler } = useWorkspaceLayoutStore.getState();
    registerDraftMetadataPatchHandler((patch) => actions.applyMetadataPatch(selectedRef.current, patch));
    return () => {
      mounted.current = false;
      registerDraftMetadataPatchHandler(null);
    };
  }, [actions]);

  // The list a pending draft was missing from: it opens nothing, not even the last draft.
  const skipReopenFor = useRef<EditorDraft[] | null>(null);
  const load = useCallback(async () => {
    const list = await actions.loadDrafts();
    if (!mounted.current || list === null) return;
    setDrafts(list);
    // The pending draft is used up by this load either way: one the list does not hold opens
    // nothing, neither now nor when a later load lists it while the user works on another.
    const store = useWorkspaceLayoutStore.getState();
    const pending = store.pendingDraftId;
    if (pending) {
      store.clearPendingDraft();
      if (list.some((draft) => draft.id === pending)) setInitialDraftId(pending);
      else skipReopenFor.current = list;
    }
  }, [actions]);

  useEffect(() => {
    if (isActive) void load();
  }, [isActive, load]);

  useNotebookReload(
    useCallback(() => {
      if (isActive) void load();
    }, [isActive, load]),
  );

  // A draft asked for while the list is already shown (the canvas keeps the plugin mounted).
  const loadedOnce = useRef(false);
  useEffect(() => {
    if (pendingDraftId && isActive && loadedOnce.current) void load();
    loadedOnce.current = true;
  }, [pendingDraftId, isActive, load]);

  // The draft open when the plugin last went away; opened again once, unless the user or a
  // pending draft opens something first.
  const lastDraftId = useRef(useWorkspaceLayoutStore.getState().currentDraftBrief?.draftId);
  const reopened = useRef(false);
  useEffect(() => {
    const last = lastDraftId.current;
    if (reopened.current || initialDraftId || pendingDraftId || !last || isUnsavedId(last)) return;
    if (drafts === skipReopenFor.current) return;
    if (!drafts.some((draft) => draft.id === last)) return;
    reopened.current = true;
    setInitialDraftId(last);
  }, [drafts, initialDraftId, pendingDraftId]);

  const onSelectedDraftChange = useCallback((draft: EditorDraft | null) => {
    if (draft) reopened.current = true;
    selectedRef.current = draft;
    publishBrief(draft);
  }, []);
  const onInitialDraftConsumed = useCallback(() => setInitialDraftId(null), []);
  const onLoadDrafts = useCallback(() => void load(), [load]);

  // The launcher opens a draft the way a pending draft opens: as the initial draft of the list.
  const openFromLauncher = useCallback((draft: EditorDraft) => {
    setDrafts((list) => putDraft(list, draft));
    setInitialDraftId(draft.id);
  }, []);
  const createFromTopic = useCallback(
    async (topic: TopicItem) => {
      const draft = await createDraftFromTopic(topic, (message, tone) => void showToast(message, tone));
      if (draft && mounted.current) openFromLauncher(draft);
    },
    [showToast, openFromLauncher],
  );
  const deleteFromLauncher = useCallback(
    async (draftId: string) => {
      if (await actions.deleteDraft(draftId)) forgetForm(draftId);
      await load();
    },
    [actions, load],
  );

  const goToSelectionCenter = () => {
    const store = useWorkspaceLayoutStore.getState();
    if (store.layoutMode !== "canvas") store.setLayoutMode("panel");
    store.open("selection-center");
  };

  return (
    <div className="relative flex h-full min-h-0 flex-col" data-testid="drafts-panel">
      <CreationCenter
        isOpen={isActive}
        hideChrome
        drafts={drafts}
        replacedDrafts={replaced}
        initialDraftId={initialDraftId}
        onInitialDraftConsumed={onInitialDraftConsumed}
        onSelectedDraftChange={onSelectedDraftChange}
        onLoadDrafts={onLoadDrafts}
        onSaveDraft={actions.saveDraft}
        onListRevisions={actions.listRevisions}
        onSaveRevision={actions.saveRevision}
        onRollbackRevision={actions.rollbackRevision}
        onPublishDraft={actions.publishDraft}
        onDeleteDraft={actions.deleteDraft}
        onBindPublishedNote={actions.bindPublishedNote}
        onUploadImage={actions.uploadImage}
        onGoToSelectionCenter={goToSelectionCenter}
        immersiveMode={layoutMode === "canvas"}
        immersiveLauncher={
          <ImmersiveLauncher
            drafts={drafts}
            onSelectDraft={openFromLauncher}
            onCreateDraftFromTopic={createFromTopic}
            onStartBlank={() => openFromLauncher(newUnsavedDraft())}
            onDeleteDraft={deleteFromLauncher}
          />
        }
      />
      <ToastContainer toasts={toasts} onDismiss={dismissToast} position="bottom-center" contained />
    </div>
  );
}
