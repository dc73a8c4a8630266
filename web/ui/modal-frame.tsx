import * as Dialog from "@radix-ui/react-dialog";
import type { ReactNode } from "react";

import { cn } from "./cn";

export interface ModalFrameProps {
  /** Escape and a press on the dimmed backdrop both end up here. */
  onDismiss: () => void;
  /** Size and layout of the panel. */
  className?: string;
  children: ReactNode;
}

/**
 * The dimmed, blurred backdrop and a centred, empty panel for a dialog that lays out its own
 * header; somewhere inside, a `ModalFrameTitle` names it.
 */
export function ModalFrame({ onDismiss, className, children }: ModalFrameProps) {
  return (
    <Dialog.Root open onOpenChange={(open) => !open && onDismiss()}>
      <Dialog.Portal>
        <Dialog.Overlay data-slot="modal-backdrop" className="fixed inset-0 z-[1000] bg-black/40 backdrop-blur-sm" />
        <Dialog.Content
          aria-describedby={undefined}
          className={cn(
            "fixed left-1/2 top-1/2 z-[1001] flex max-w-[90%] -translate-x-1/2 -translate-y-1/2 flex-col overflow-hidden rounded-xl border bg-card text-card-foreground shadow-xl animate-fade-in focus:outline-none",
            className,
          )}
        >
          {children}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

export const ModalFrameTitle = Dialog.Title;
