import { Button } from "./button";
import { Modal } from "./modal";

export interface ConfirmDialogProps {
  isOpen: boolean;
  title?: string;
  message: string;
  confirmText?: string;
  cancelText?: string;
  /** Paints the confirm button in the danger colour, for questions whose yes cannot be undone. */
  danger?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

export function ConfirmDialog({
  isOpen,
  title = "确认",
  message,
  confirmText = "确定",
  cancelText = "取消",
  danger = false,
  onConfirm,
  onCancel,
}: ConfirmDialogProps) {
  return (
    <Modal open={isOpen} title={title} description={message} onDismiss={onCancel} width="narrow">
      <div className="flex gap-3">
        <Button variant="outline" className="flex-1" onClick={onCancel}>
          {cancelText}
        </Button>
        <Button variant={danger ? "danger" : "info"} className="flex-1" onClick={onConfirm}>
          {confirmText}
        </Button>
      </div>
    </Modal>
  );
}
