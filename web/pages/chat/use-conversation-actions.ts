// What the conversation list asks of the chat page: open, close, reopen, delete and start
// conversations, and show a role's memory or editor in place of the conversation.
import { useCallback, useRef, useState } from "react";

import { confirmDialog, toast } from "../../lib/dialogs";
import { errorText } from "../../lib/error-text";
import { createTagLogger } from "../../lib/tag-logger";
import type { RoleAction } from "../../roles/role-management-panel";
import type { RoleId } from "../../domain/agent-role";
import { useMainContext } from "../../domain/main-context";
import { currentAfterArchive, useArchivedImages } from "./archived-images";
import { buildSessionConfig } from "./session-config";

const log = createTagLogger("ChatPage");

export function useConversationActions() {
  const { images, agents, agentsMap, createImage, deleteImage, userId, currentImageId, setCurrentImageId } = useMainContext();
  const { archived, archive, restore } = useArchivedImages(userId);
  const [roleAction, setRoleAction] = useState<RoleAction | null>(null);
  // For the delete, which asks first: the user may open another conversation meanwhile.
  const currentRef = useRef(currentImageId);
  currentRef.current = currentImageId;
  const imagesRef = useRef(images);
  imagesRef.current = images;
  // The conversation a role action replaced, to come back to when it closes.
  const beforeRoleAction = useRef<string | null>(null);

  const select = useCallback(
    (imageId: string) => {
      beforeRoleAction.current = null;
      setRoleAction(null);
      setCurrentImageId(imageId);
    },
    [setCurrentImageId],
  );

  const showRoleAction = useCallback(
    (action: RoleAction) => {
      if (currentRef.current) beforeRoleAction.current = currentRef.current;
      setRoleAction(action);
      setCurrentImageId(null);
    },
    [setCurrentImageId],
  );
  const closeRoleAction = useCallback(() => {
    const previous = beforeRoleAction.current;
    beforeRoleAction.current = null;
    setRoleAction(null);
    if (previous && imagesRef.current.some((image) => image.imageId === previous)) setCurrentImageId(previous);
  }, [setCurrentImageId]);

  const onArchive = useCallback(
    (imageId: string) => {
      // Worked out against the list before this id joins it.
      const next = currentAfterArchive(images, archived, currentImageId, imageId);
      archive(imageId);
      if (next !== currentImageId) setCurrentImageId(next);
    },
    [images, archived, currentImageId, archive, setCurrentImageId],
  );

  const onDelete = useCallback(
    async (imageId: string) => {
      const confirmed = await confirmDialog("确定要删除此对话吗？删除后无法恢复。", {
        title: "删除对话",
        confirmText: "删除",
        cancelText: "取消",
        variant: "danger",
      });
      if (!confirmed) return;
      try {
        await deleteImage(imageId);
        if (currentRef.current === imageId) setCurrentImageId(null);
      } catch (error) {
        log.error("deleteImage failed:", error);
        toast.error(`删除对话失败: ${errorText(error)}`);
      }
    },
    [deleteImage, setCurrentImageId],
  );

  const onCreateSession = useCallback(
    async (agentId: RoleId) => {
      const role = agentsMap[String(agentId)] ?? agents.find((agent) => String(agent.id) === String(agentId));
      if (!role) return;
      try {
        const record = await createImage(await buildSessionConfig(role, "conversation"));
        beforeRoleAction.current = null;
        setRoleAction(null);
        setCurrentImageId(record.imageId);
      } catch (error) {
        log.error("createImage failed:", error);
        toast.error(`新建会话失败: ${errorText(error)}`);
      }
    },
    [agents, agentsMap, createImage, setCurrentImageId],
  );

  return { archived, roleAction, select, showRoleAction, closeRoleAction, onArchive, onRestore: restore, onDelete, onCreateSession };
}
