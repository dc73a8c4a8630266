import { ToastList, type ToastItem, type ToastPosition } from "./toast-list";

// More would cover the panel they report on; the older ones have had their moment.
const MOST_SHOWN = 3;

export interface ToastContainerProps {
  toasts: readonly ToastItem[];
  /** Called by a toast's close button, usually `dismissToast` of `useToast`. */
  onDismiss: (id: number) => void;
  position?: ToastPosition;
  /** Inside the nearest positioned box, for a panel that reports on itself. */
  contained?: boolean;
}

/** The newest three toasts of a `useToast` list, in a corner of the page or of its panel. */
export function ToastContainer({ toasts, onDismiss, position = "top-right", contained }: ToastContainerProps) {
  return <ToastList toasts={toasts.slice(-MOST_SHOWN)} onClose={onDismiss} position={position} contained={contained} />;
}
