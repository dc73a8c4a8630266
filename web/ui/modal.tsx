import * as Dialog from "@radix-ui/react-dialog";
import { cva, type VariantProps } from "class-variance-authority";
import type { ReactNode } from "react";

import { cn } from "./cn";

const modalCardVariants = cva(
  "fixed left-1/2 top-1/2 z-[1001] flex max-w-[90%] -translate-x-1/2 -translate-y-1/2 flex-col gap-4 rounded-xl border bg-card p-5 text-card-foreground shadow-xl animate-fade-in focus:outline-none",
  {
    variants: {
      width: { narrow: "w-[320px]", wide: "w-[360px]" },
    },
    defaultVariants: { width: "narrow" },
  },
);

export interface ModalProps extends VariantProps<typeof modalCardVariants> {
  open: boolean;
  title: ReactNode;
  description?: ReactNode;
  /** Escape and a press on the dimmed backdrop both end up here. */
  onDismiss: () => void;
  /** Where the focus goes when the modal opens; the first focusable element when not given. */
  onOpenFocus?: (event: Event) => void;
  className?: string;
  children: ReactNode;
}

/** The dimmed, blurred backdrop and the centred card that every modal question shares. */
export function Modal({ open, title, description, onDismiss, onOpenFocus, width, className, children }: ModalProps) {
  return (
    <Dialog.Root open={open} onOpenChange={(next) => !next && onDismiss()}>
      <Dialog.Portal>
        <Dialog.Overlay data-slot="modal-backdrop" className="fixed inset-0 z-[1000] bg-black/40 backdrop-blur-sm" />
        <Dialog.Content
          className={cn(modalCardVariants({ width }), className)}
          onOpenAutoFocus={onOpenFocus}
          // Without a description Radix would point aria-describedby at nothing.
          {...(description === undefined ? { "aria-describedby": undefined } : {})}
        >
          <Dialog.Title className="text-base font-semibold">{title}</Dialog.Title>
          {description !== undefined && (
            <Dialog.Description className="whitespace-pre-line text-sm text-muted-foreground">{description}</Dialog.Description>
          )}
          {children}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
