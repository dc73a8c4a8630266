// The question of how a draft goes out: straight to the platform, or through an agent that polishes
// it first (offered only when there is an agent to ask).
import { Loader2, Sparkles } from "lucide-react";

import { Button } from "../../ui/button";
import { Modal } from "../../ui/modal";
import { titleOrUntitled } from "./card-text";

export interface PublishDialogProps {
  title: string;
  canPolish: boolean;
  publishing: boolean;
  onPolish: () => void;
  onPublish: () => void;
  onClose: () => void;
}

export function PublishDialog({ title, canPolish, publishing, onPolish, onPublish, onClose }: PublishDialogProps) {
  return (
    <Modal open title="发布草稿" description={`「${titleOrUntitled(title)}」将如何发布？`} onDismiss={onClose} width="wide">
      <div className="flex flex-col gap-2">
        {canPolish && (
          <Button variant="outline" disabled={publishing} onClick={onPolish}>
            <Sparkles />
            AI润色发布
          </Button>
        )}
        <Button disabled={publishing} onClick={onPublish}>
          {publishing && <Loader2 className="animate-spin" />}
          直接发布
        </Button>
        <Button variant="ghost" onClick={onClose}>
          取消
        </Button>
      </div>
    </Modal>
  );
}
