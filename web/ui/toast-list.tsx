import { cva } from "class-variance-authority";
import { AlertTriangle, CheckCircle2, Info, XCircle, type LucideIcon } from "lucide-react";

import { CloseButton } from "./close-button";
import { cn } from "./cn";

export type ToastTone = "success" | "error" | "info" | "warn";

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
        success: "border-success/20 bg-success-soft text-success-on",
        error: "border-danger/20 bg-danger-soft text-danger-on",
        info: "border-info/20 bg-info-soft text-info-on",
        warn: "border-warning/20 bg-warning-soft text-warning-on",
      },
    },
  },
);

const icons: Record<ToastTone, LucideIcon> = {
  success: CheckCircle2,
  error: XCircle,
  info: Info,
  warn: AlertTriangle,
};

export interface ToastListProps {
  toasts: readonly ToastItem[];
  onClose: (id: number) => void;
}

/** The column of notifications at the top right, newest last. */
export function ToastList({ toasts, onClose }: ToastListProps) {
  return (
    <div aria-live="polite" className="pointer-events-none fixed right-4 top-4 z-[9999] flex flex-col gap-2">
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
