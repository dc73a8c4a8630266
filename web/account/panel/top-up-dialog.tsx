import { CloseButton } from "../../ui/close-button";
import { ModalFrame, ModalFrameTitle } from "../../ui/modal-frame";

export interface TopUpDialogProps {
  open: boolean;
  onClose: () => void;
  container?: Element | null;
}

/** The customer service's WeChat code, for topping up the balance. */
export function TopUpDialog({ open, onClose, container }: TopUpDialogProps) {
  return (
    <ModalFrame open={open} onDismiss={onClose} container={container} className="size-[30vh] min-h-[220px] min-w-[220px] gap-2 p-4">
      <div className="flex items-center justify-between">
        <ModalFrameTitle className="text-sm font-medium">微信扫码联系客服充值</ModalFrameTitle>
        <CloseButton onClick={onClose} className="text-muted-foreground hover:bg-accent" />
      </div>
      <img src="/二维码.jpg" alt="微信二维码" className="min-h-0 flex-1 self-center object-contain" />
    </ModalFrame>
  );
}
