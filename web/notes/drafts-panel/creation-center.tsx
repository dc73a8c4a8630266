// Switches the drafts plugin between the list and the editor of one draft. It asks before the
// user leaves unsaved changes; where the editor goes away without asking, the form memory keeps
// them for the next time that draft opens.
import { ArrowLeft, PenLine } from "lucide-react";
import { lazy, Suspense, useEffect, useRef, useState, type ReactNode } from "react";

import { Button } from "../../ui/button";
import type { EditorDraft, EditorRevision } from "../editor-draft";
import { CreationStart } from "./creation-start";
import type { DraftForm } from "./draft-form";
import { isUnsavedId, newUnsavedDraft } from "./draft-actions";
import { DraftEditor, type DraftEditorProps } from "./draft-editor";
import { DraftList } from "./draft-list";
import { askLeaveUnsaved } from "./draft-questions";
import { followSelection } from "./follow-selection";
import { forgetForm, recallForm } from "./form-memory";

export interface CreationCenterProps {
  isOpen: boolean;
  hideChrome?: boolean;
  drafts: readonly EditorDraft[];
  /** Unsaved drafts the service has since created, by their page id. */
  replacedDrafts?: Readonly<Record<string, string>>;
  initialDraftId: string | null;
  onInitialDraftConsumed: () => void;
  onSelectedDraftChange: (draft: EditorDraft | null) => void;
  onLoadDrafts: () => void;
  onSaveDraft: (draft: EditorDraft, patch: DraftForm) => Promise<EditorDraft | null>;
  onListRevisions: (draftId: string) => Promise<EditorRevision[]>;
  onSaveRevision: (draftId: string, reason?: string) => Promise<unknown>;
  onRollbackRevision: (draftId: string, revisionNumber: number) => Promise<EditorDraft | null>;
  onPublishDraft: (draftId: string, scheduleAt?: string) => Promise<boolean>;
  onDeleteDraft: (draftId: string) => Promise<boolean>;
  onBindPublishedNote: (draftId: string, noteId: string) => Promise<{ success: boolean; message?: string }>;
  onUploadImage: (file: File) => Promise<string | null>;
  onGoToSelectionCenter: () => void;
  immersiveMode?: boolean;
  immersiveLauncher?: ReactNode;
}

const NOTHING_REPLACED: Record<string, string> = {};

// Loaded with the canvas layout only; the panel layout never needs it.
const CanvasEditor = lazy(() => import("../canvas/canvas-editor").then((module) => ({ default: module.CanvasEditor })));

export function CreationCenter(props: CreationCenterProps) {
  const { drafts, replacedDrafts = NOTHING_REPLACED, initialDraftId, onInitialDraftConsumed, onSelectedDraftChange, onLoadDrafts } = props;
  const [view, setView] = useState<"list" | "editor">("list");
  const [selected, setSelected] = useState<EditorDraft | null>(null);
  // Stays while the editor shows the same draft, also when an unsaved draft gets its service id.
  const [editorKey, setEditorKey] = useState(0);

  let shown = selected;
  if (selected) {
    const followed = followSelection(selected, drafts, replacedDrafts);
    if (followed !== selected) {
      shown = followed;
      setSelected(followed);
    }
  }

  const reported = useRef(false);
  const current = view === "editor" ? shown : null;
  useEffect(() => {
    if (!reported.current) {
      reported.current = true;
      return;
    }
    onSelectedDraftChange(current);
  }, [current, onSelectedDraftChange]);

  const open = (draft: EditorDraft) => {
    setSelected(draft);
    setView("editor");
    setEditorKey((key) => key + 1);
  };

  useEffect(() => {
    if (!initialDraftId) return;
    const draft = drafts.find((entry) => entry.id === initialDraftId);
    if (!draft) return;
    open(draft);
    onInitialDraftConsumed();
  }, [initialDraftId, drafts, onInitialDraftConsumed]);

  const toList = (reload = true) => {
    setView("list");
    setSelected(null);
    if (reload) onLoadDrafts();
  };

  // True when there is nothing unsaved or the user agreed to drop it.
  const mayLeave = async () => {
    if (view !== "editor" || !shown) return true;
    const kept = recallForm(shown.id);
    if (!kept) return true;
    if (!(await askLeaveUnsaved(kept.form.title))) return false;
    forgetForm(shown.id);
    return true;
  };

  const startNew = async () => {
    if (await mayLeave()) open(newUnsavedDraft());
  };

  const editorTarget = shown;
  const renderEditor = (draft: EditorDraft) => {
    // Both editors get the same callbacks; the canvas layout edits with the canvas editor.
    const editorProps: Omit<DraftEditorProps, "onBindPublishedNote"> = {
      draft,
      onSave: async (patch) => {
        const saved = await props.onSaveDraft(draft, patch);
        if (saved) setSelected((now) => (now && (now.id === draft.id || replacedDrafts[now.id] === saved.id) ? saved : now));
        return saved;
      },
      onPublish: async (scheduleAt) => {
        if (isUnsavedId(draft.id)) return;
        if (await props.onPublishDraft(draft.id, scheduleAt)) toList();
      },
      onDelete: async () => {
        if (isUnsavedId(draft.id)) {
          forgetForm(draft.id);
          return toList(false);
        }
        if (await props.onDeleteDraft(draft.id)) {
          forgetForm(draft.id);
          toList();
        }
      },
      onUploadImage: props.onUploadImage,
      onListRevisions: props.onListRevisions,
      onSaveRevision: props.onSaveRevision,
      onRollbackRevision: async (id, number) => {
        const rolled = await props.onRollbackRevision(id, number);
        if (!rolled) return;
        // The user asked for this version: it replaces the form, unsaved changes included.
        forgetForm(id);
        setSelected(rolled);
        setEditorKey((key) => key + 1);
      },
    };
    if (props.immersiveMode)
      return (
        <Suspense fallback={null}>
          <CanvasEditor key={editorKey} {...editorProps} />
        </Suspense>
      );
    return <DraftEditor key={editorKey} {...editorProps} onBindPublishedNote={props.onBindPublishedNote} />;
  };

  return (
    <div className="flex h-full min-h-0 flex-col">
      {!props.hideChrome && <h2 className="px-4 pt-3 text-base font-semibold">创作中心</h2>}
      <div className="flex items-center gap-2 px-4 py-2">
        {view === "editor" ? (
          <>
            <Button size="sm" variant="ghost" onClick={async () => (await mayLeave()) && toList()}>
              <ArrowLeft />
              草稿列表
            </Button>
            <h3 className="text-sm font-semibold">编辑笔记</h3>
            <Button size="sm" variant="outline" className="ml-auto" onClick={() => void startNew()}>
              <PenLine />
              写新笔记
            </Button>
          </>
        ) : (
          <>
            <h3 className="text-sm font-semibold">
              小红书草稿 <span className="text-muted-foreground">({drafts.length})</span>
            </h3>
            {drafts.length > 0 && (
              <Button size="sm" className="ml-auto" onClick={() => void startNew()}>
                <PenLine />
                写新笔记
              </Button>
            )}
          </>
        )}
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto px-4 pb-4">
        {view === "editor" && editorTarget ? (
          renderEditor(editorTarget)
        ) : props.immersiveMode && props.immersiveLauncher ? (
          props.immersiveLauncher
        ) : drafts.length > 0 ? (
          <DraftList
            drafts={drafts}
            onSelect={open}
            onPublish={async (draft) => {
              await props.onPublishDraft(draft.id);
              onLoadDrafts();
            }}
            onDelete={async (draft) => {
              if (await props.onDeleteDraft(draft.id)) forgetForm(draft.id);
              onLoadDrafts();
            }}
          />
        ) : (
          <CreationStart onStartCreate={() => open(newUnsavedDraft())} onGoToSelectionCenter={props.onGoToSelectionCenter} variant={props.immersiveMode ? "immersive" : "default"} />
        )}
      </div>
    </div>
  );
}
