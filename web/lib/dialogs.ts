// Toasts and the modal questions. One host (DialogHost, mounted at the root) shows them; these
// functions hand it each request through the slots it attaches. Without a host toasts are
// dropped and the questions fall back to the browser's own.
import type { PromptFields } from "../ui/prompt-dialog";

export type ToastType = "success" | "error" | "info" | "warn";

export interface Toast {
  id: number;
  message: string;
  type: ToastType;
}

export type ConfirmVariant = "warning" | "danger";

export interface PendingConfirm {
  title: string;
  message: string;
  confirmText: string;
  cancelText: string;
  variant: ConfirmVariant;
  resolve: (confirmed: boolean) => void;
}

export type PromptOptions = PromptFields;

/** A prompt on its way to the host, with every default filled in. */
export interface PendingPrompt extends PromptFields {
  title: string;
  defaultValue: string;
  confirmText: string;
  cancelText: string;
  minLength: number;
  resolve: (value: string | null) => void;
}

export interface ConfirmOptions {
  title?: string;
  confirmText?: string;
  cancelText?: string;
  variant?: ConfirmVariant;
}

export interface DialogHostSlots {
  addToast(toast: Toast): void;
  showConfirm(pending: PendingConfirm): void;
  showPrompt(pending: PendingPrompt): void;
}

let host: DialogHostSlots | null = null;
let lastToastId = 0;

// Returns the detach function; detaching a host that has since been replaced leaves the newer one.
export function attachDialogHost(slots: DialogHostSlots): () => void {
  host = slots;
  return () => {
    if (host === slots) host = null;
  };
}

function showToast(type: ToastType, message: string): void {
  host?.addToast({ id: ++lastToastId, message, type });
}

export const toast = {
  success: (message: string) => showToast("success", message),
  error: (message: string) => showToast("error", message),
  info: (message: string) => showToast("info", message),
  warn: (message: string) => showToast("warn", message),
};

export function confirmDialog(message: string, options: ConfirmOptions = {}): Promise<boolean> {
  if (!host) return Promise.resolve(window.confirm(message));
  const slots = host;
  return new Promise((resolve) =>
    slots.showConfirm({
      title: options.title ?? "确认操作",
      message,
      confirmText: options.confirmText ?? "确定",
      cancelText: options.cancelText ?? "取消",
      variant: options.variant ?? "warning",
      resolve,
    }),
  );
}

export function promptDialog(title: string, options: PromptOptions = {}): Promise<string | null> {
  if (!host) return Promise.resolve(window.prompt(title, options.defaultValue ?? ""));
  const slots = host;
  return new Promise((resolve) =>
    slots.showPrompt({
      title,
      message: options.message,
      defaultValue: options.defaultValue ?? "",
      placeholder: options.placeholder,
      confirmText: options.confirmText ?? "确定",
      cancelText: options.cancelText ?? "取消",
      minLength: options.minLength ?? 1,
      maxLength: options.maxLength,
      resolve,
    }),
  );
}
