import { cva, type VariantProps } from "class-variance-authority";
import { AlertTriangle, CheckCircle2, Info, OctagonAlert, XCircle, type LucideIcon } from "lucide-react";

import { calloutClasses } from "./callout";
import { CloseButton } from "./close-button";
import { cn } from "./cn";

export type ToastTone = "success" | "error" | "info" | "warn" | "fatal";

export interface ToastItem {
  id: number;
  message: string;
  type: ToastTone;
}

const toastVariants = cva(
  "pointer-events-auto flex w-80 max-w-[calc(100vw-2rem)] items-start gap-2 rounded-lg border px-4 py-3 text-sm shadow-md animate-fade-in",
  {
    variants: {
      type: {
        success: calloutClasses("success"),
        error: calloutClasses("danger"),
        info: calloutClasses("info"),
        warn: calloutClasses("warning"),
        // Something the user cannot carry on past: louder than an error.
        fatal: "border-danger bg-danger text-white",
      },
    },
  },
);

const listVariants = cva("pointer-events-none z-[9999] flex flex-col gap-2", {
  variants: {
    // The page's corner, or (contained) the corner of the nearest positioned box, such as a panel.
    contained: { false: "fixed", true: "absolute" },
    position: {
      "top-left": "left-4 top-4 items-start",
      "top-right": "right-4 top-4 items-end",
      "top-center": "left-1/2 top-4 -translate-x-1/2 items-center",
      "bottom-left": "bottom-4 left-4 items-start",
      "bottom-center": "bottom-4 left-1/2 -translate-x-1/2 items-center",
      "bottom-right": "bottom-4 right-4 items-end",
    },
  },
  defaultVariants: { position: "top-right", contained: false },
});

export type ToastPosition = NonNullable<VariantProps<typeof listVariants>["position"]>;

const icons: Record<ToastTone, LucideIcon> = {
  success: CheckCircle2,
  error: XCircle,
  info: Info,
  warn: AlertTriangle,
  fatal: OctagonAlert,
};

export interface ToastListProps {
  toasts: readonly ToastItem[];
  onClose: (id: number) => void;
  /** Which corner (or the top middle) of the page the column sits in; the top right by default. */
  position?: ToastPosition;
  /** In the nearest positioned box (a panel's own toasts) instead of the page. */
  contained?: boolean;
}

/** The column of notifications, newest last. */
export function ToastList({ toasts, onClose, position = "top-right", contained = false }: ToastListProps) {
  return (
    <div aria-live="polite" data-position={position} className={listVariants({ position, contained })}>
      {toasts.map((toast) => {
        const Icon = icons[toast.type];
        return (
          <div key={toast.id} role="status" data-type={toast.type} className={cn(toastVariants({ type: toast.type }))}>
            <Icon className="mt-0.5 size-4 shrink-0" aria-hidden />
            <span className="min-w-0 flex-1 break-words">{toast.message}</span>
            <CloseButton
              onClick={() => onClose(toast.id)}
              className="p-0 opacity-60 transition-opacity hover:opacity-100"
            />
          </div>
        );
      })}
    </div>
  );
}
