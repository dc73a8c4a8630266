import * as Dialog from "@radix-ui/react-dialog";
import { cva, type VariantProps } from "class-variance-authority";
import type { ReactNode } from "react";

import { cn } from "./cn";
import { ModalFrame } from "./modal-frame";

// A card of its own padding and gaps; unlike a frame that lays out its own parts, nothing is clipped.
const modalCardVariants = cva("gap-4 overflow-visible p-5", {
  variants: {
    width: { narrow: "w-[320px]", wide: "w-[360px]" },
  },
  defaultVariants: { width: "narrow" },
});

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
    <ModalFrame
      open={open}
      onDismiss={onDismiss}
      onOpenFocus={onOpenFocus}
      described={description !== undefined}
      className={cn(modalCardVariants({ width }), className)}
    >
      <Dialog.Title className="text-base font-semibold">{title}</Dialog.Title>
      {description !== undefined && (
        <Dialog.Description className="whitespace-pre-line text-sm text-muted-foreground">{description}</Dialog.Description>
      )}
      {children}
    </ModalFrame>
  );
}
