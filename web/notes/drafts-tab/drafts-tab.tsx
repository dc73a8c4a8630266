// The "草稿箱" tab of the "做内容" area: every draft as a card, with its editor, its preview, and
// publishing (directly, or through an agent that polishes the draft first) and deleting.
// "?draftId=" in the address opens that draft's editor once the list is there.
import { FileText, Loader2, Plus, RefreshCw } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { useNavigate, useSearchParams } from "react-router";

import { confirmDialog, toast } from "../../lib/dialogs";
import { errorText } from "../../lib/error-text";
import { createTagLogger } from "../../lib/tag-logger";
import type { ContentPreview, Draft } from "../../lib/xiaohongshu-api";
import { AgentPickerDialog } from "../../roles";
import { useOpenRoleManagement } from "../../roles";
import type { RoleId } from "../../domain/agent-role";
import { useMainContext } from "../../domain/main-context";
import { Button } from "../../ui/button";
import { EmptyState } from "../../ui/empty-state";
import { titleOrUntitled } from "./card-text";
import type { CardAction } from "./draft-tab-card";
import { DraftFormDialog } from "./draft-form-dialog";
import { DraftPreviewDialog } from "./draft-preview-dialog";
import { DraftsGrid } from "./drafts-grid";
import { buildPolishSession, polishMessage } from "./polish-session";
import { PublishDialog } from "./publish-dialog";
import { useDraftList } from "./use-draft-list";
import { useXiaohongshuData } from "./use-xiaohongshu-data";

const log = createTagLogger("DraftsTab");

const DRAFT_ID_PARAM = "draftId";

// Each opening is an editor of its own, so a save answered after the editor closed (or after
// another one opened) closes nothing.
interface EditorOpening {
  key: number;
  draft: Draft | null;
}

const askDelete = (title: string) =>
  confirmDialog(`确定要删除「${titleOrUntitled(title)}」吗？\n⚠ 删除后无法恢复，请谨慎操作。`, {
    title: "删除草稿",
    confirmText: "确认删除",
    cancelText: "取消",
    variant: "danger",
  });

const previewPayload = (draft: Draft) => ({ title: draft.title, content: draft.content, images: draft.images, tags: draft.tags });

export function DraftsTab() {
  const data = useXiaohongshuData();
  const { drafts, loading, loaded, error, reload, remove } = useDraftList(data);
  const { agents, createImage, setPendingMessage, setCurrentImageId } = useMainContext();
  const navigate = useNavigate();
  const openRoleManagement = useOpenRoleManagement();
  const [searchParams, setSearchParams] = useSearchParams();

  const [editor, setEditor] = useState<EditorOpening | null>(null);
  const [preview, setPreview] = useState<{ draft: Draft; preview: ContentPreview } | null>(null);
  const [publishFor, setPublishFor] = useState<Draft | null>(null);
  const [publishing, setPublishing] = useState<string | null>(null);
  const [polishFor, setPolishFor] = useState<Draft | null>(null);
  const editorKey = useRef(0);
  const openEditor = useRef<number | null>(null);
  const previewTicket = useRef(0);
  const deleting = useRef(new Set<string>());

  const showEditor = useCallback((draft: Draft | null) => {
    const key = ++editorKey.current;
    openEditor.current = key;
    setPreview(null);
    setEditor({ key, draft });
  }, []);
  const closeEditor = useCallback(() => {
    openEditor.current = null;
    setEditor(null);
  }, []);

  // The draft the address names opens once the list is there; the address then forgets it.
  const wanted = searchParams.get(DRAFT_ID_PARAM);
  const consumed = useRef<string | null>(null);
  useEffect(() => {
    if (wanted === null) consumed.current = null;
    if (wanted === null || !loaded || consumed.current === wanted) return;
    consumed.current = wanted;
    const draft = drafts.find((item) => String(item.id) === wanted);
    if (draft) showEditor(draft);
    setSearchParams(
      (now) => {
        const next = new URLSearchParams(now);
        next.delete(DRAFT_ID_PARAM);
        return next;
      },
      { replace: true },
    );
  }, [wanted, loaded, drafts, showEditor, setSearchParams]);

  const showPreview = async (draft: Draft) => {
    const ticket = ++previewTicket.current;
    const result = await data.previewContent(previewPayload(draft));
    if (ticket !== previewTicket.current) return;
    if (result.success) setPreview({ draft, preview: result.data });
    else toast.error(result.message || "预览失败");
  };

  const deleteDraft = async (draft: Draft) => {
    const id = String(draft.id);
    if (deleting.current.has(id) || !(await askDelete(draft.title))) return;
    deleting.current.add(id);
    try {
      const result = await data.deleteDraft(draft.id);
      if (result.success) remove(draft.id);
      else toast.error(result.message || "删除失败");
    } finally {
      deleting.current.delete(id);
    }
  };

  // Publishing drives the platform for a while; the same draft is not sent twice meanwhile.
  const publishDirectly = async (draft: Draft) => {
    const id = String(draft.id);
    if (publishing === id) return;
    setPublishing(id);
    const result = await data.publishDraft(draft.id);
    setPublishing((now) => (now === id ? null : now));
    if (!result.success) {
      toast.error(result.message || "发布失败");
      return;
    }
    toast.success("发布成功");
    setPublishFor((now) => (now === draft ? null : now));
    void reload();
  };

  const polishWith = async (draft: Draft, roleId: RoleId) => {
    const agent = agents.find((item) => String(item.id) === String(roleId));
    if (!agent) return;
    try {
      const record = await createImage(await buildPolishSession(agent));
      setPendingMessage(polishMessage(draft.id));
      setCurrentImageId(record.imageId);
      navigate("/chat");
    } catch (failure) {
      log.error("Failed to create session:", failure);
      toast.error(`新建会话失败: ${errorText(failure)}`);
    }
  };

  const onAction = (action: CardAction, draft: Draft) => {
    switch (action) {
      case "edit":
        return showEditor(draft);
      case "publish":
        return setPublishFor(draft);
      case "preview":
        return void showPreview(draft);
      case "delete":
        return void deleteDraft(draft);
    }
  };

  let body;
  if (drafts.length === 0 && loading) {
    body = (
      <div className="flex items-center justify-center gap-2 py-24 text-sm text-muted-foreground">
        <Loader2 className="size-4 animate-spin" aria-hidden />
        Loading...
      </div>
    );
  } else if (drafts.length === 0 && !error) {
    body = <EmptyState icon={FileText} spacing="lg" title="暂无草稿" description="点击「新建草稿」开始创作" />;
  } else {
    body = <DraftsGrid drafts={drafts} onAction={onAction} />;
  }

  return (
    <div className="flex h-full min-h-0 flex-col">
      <div className="flex shrink-0 items-center gap-3 px-6 pb-3 pt-5">
        <h2 className="text-lg font-semibold text-foreground">草稿箱</h2>
        <span className="text-sm text-muted-foreground">{drafts.length} 篇</span>
        <div className="ml-auto flex gap-2">
          <Button size="sm" variant="outline" disabled={loading} onClick={() => void reload()}>
            <RefreshCw className={loading ? "animate-spin" : undefined} />
            刷新
          </Button>
          <Button size="sm" onClick={() => showEditor(null)}>
            <Plus />
            新建草稿
          </Button>
        </div>
      </div>

      <div className="min-h-0 flex-1 overflow-y-auto px-6 pb-6">
        {error && !loading && (
          <div role="alert" className="mb-4 flex items-center gap-3 rounded-md border border-danger/30 bg-danger/5 px-4 py-2.5 text-sm text-danger">
            <span className="min-w-0 flex-1">{error}</span>
            <Button size="sm" variant="outline" onClick={() => void reload()}>
              重试
            </Button>
          </div>
        )}
        {body}
      </div>

      {editor && (
        <DraftFormDialog
          key={editor.key}
          draft={editor.draft}
          data={data}
          onClose={closeEditor}
          onSaved={() => {
            if (openEditor.current === editor.key) closeEditor();
            void reload();
          }}
        />
      )}
      {preview && (
        <DraftPreviewDialog
          preview={preview.preview}
          editable={preview.draft.status === "draft"}
          onClose={() => setPreview(null)}
          onEdit={() => showEditor(preview.draft)}
          onPublish={() => {
            setPreview(null);
            setPublishFor(preview.draft);
          }}
        />
      )}
      {publishFor && (
        <PublishDialog
          title={publishFor.title}
          canPolish={agents.length > 0}
          publishing={publishing === String(publishFor.id)}
          onClose={() => setPublishFor(null)}
          onPublish={() => void publishDirectly(publishFor)}
          onPolish={() => {
            setPublishFor(null);
            setPolishFor(publishFor);
          }}
        />
      )}
      {polishFor && (
        <AgentPickerDialog
          isOpen
          agents={agents}
          onClose={() => setPolishFor(null)}
          onSelect={(roleId) => void polishWith(polishFor, roleId)}
          onManageRoles={openRoleManagement}
        />
      )}
    </div>
  );
}
