import * as Dialog from "@radix-ui/react-dialog";
import type { ReactNode } from "react";

import { cn } from "./cn";

export interface ModalFrameProps {
  open?: boolean;
  /** Escape and a press on the dimmed backdrop both end up here. */
  onDismiss: () => void;
  /** Where the focus goes when the frame opens; the first focusable element when not given. */
  onOpenFocus?: (event: Event) => void;
  /** Whether a `Dialog.Description` inside describes the panel. */
  described?: boolean;
  /** Size and layout of the panel. */
  className?: string;
  /** The element the dialog is put in; the end of the body when not given. */
  container?: Element | null;
  children: ReactNode;
}

/**
 * The dimmed, blurred backdrop and a centred, empty panel for a dialog that lays out its own
 * header; somewhere inside, a `ModalFrameTitle` names it.
 */
export function ModalFrame({ open = true, onDismiss, onOpenFocus, described = false, className, container, children }: ModalFrameProps) {
  return (
    <Dialog.Root open={open} onOpenChange={(next) => !next && onDismiss()}>
      <Dialog.Portal container={container}>
        <Dialog.Overlay data-slot="modal-backdrop" className="fixed inset-0 z-[1000] bg-black/40 backdrop-blur-sm" />
        <Dialog.Content
          onOpenAutoFocus={onOpenFocus}
          // Without a description Radix would point aria-describedby at nothing.
          {...(described ? {} : { "aria-describedby": undefined })}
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
