// The middle of the chat page: a role's memory or its editor when the role panel asked for one,
// else the current conversation, else the welcome screen.
import { MemoryPage } from "../../memory/memory-page";
import type { RoleAction } from "../../roles/role-management-panel";
import { useMainContext } from "../../domain/main-context";
import { WelcomeScreen } from "./welcome-screen";
import type { ChatProps } from "../../chat/chat-view/types";
import { ConversationChat } from "./conversation-chat";
import { InlineRoleEditor } from "./inline-role-editor";

export interface ContentAreaProps {
  roleAction: RoleAction | null;
  onCloseRoleAction: () => void;
  onMentionSend: NonNullable<ChatProps["onMentionSend"]>;
}

export function ContentArea({ roleAction, onCloseRoleAction, onMentionSend }: ContentAreaProps) {
  const { currentImageId, fetchAgents } = useMainContext();

  if (roleAction?.type === "memory") {
    return (
      <MemoryPage
        key={roleAction.roleId}
        roleId={roleAction.roleId}
        roleName={roleAction.roleName}
        roleIcon={roleAction.roleIcon}
        onBack={onCloseRoleAction}
      />
    );
  }
  if (roleAction?.type === "edit") {
    return <InlineRoleEditor key={roleAction.roleId} roleId={roleAction.roleId} onSaved={fetchAgents} onClose={onCloseRoleAction} />;
  }
  if (currentImageId) return <ConversationChat key={currentImageId} imageId={currentImageId} onMentionSend={onMentionSend} />;
  return <WelcomeScreen />;
}
