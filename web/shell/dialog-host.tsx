import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";

import { attachDialogHost, type PendingConfirm, type PendingPrompt, type Toast } from "../lib/dialogs";
import { ConfirmDialog } from "../ui/confirm-dialog";
import { PromptDialog } from "../ui/prompt-dialog";
import { ToastList } from "../ui/toast-list";

const TOAST_LIFETIME_MS = 4000;

/** Shows the page's toasts and its one confirmation and one prompt at a time, for everything below it. */
export function DialogHost({ children }: { children?: ReactNode }) {
  const [toasts, setToasts] = useState<Toast[]>([]);
  const [confirm, setConfirm] = useState<PendingConfirm | null>(null);
  const [prompt, setPrompt] = useState<PendingPrompt | null>(null);
  // A prompt that replaces another starts again from its own default value.
  const [promptKey, setPromptKey] = useState(0);
  // Mirrors of the two pending questions, so that one being replaced (or the host going away)
  // can settle its promise outside a state update.
  const confirmRef = useRef<PendingConfirm | null>(null);
  const promptRef = useRef<PendingPrompt | null>(null);

  const removeToast = useCallback((id: number) => setToasts((list) => list.filter((toast) => toast.id !== id)), []);

  const settleConfirm = useCallback((answer: boolean) => {
    confirmRef.current?.resolve(answer);
    confirmRef.current = null;
    setConfirm(null);
  }, []);

  const settlePrompt = useCallback((answer: string | null) => {
    promptRef.current?.resolve(answer);
    promptRef.current = null;
    setPrompt(null);
  }, []);

  useEffect(() => {
    const timers = new Set<ReturnType<typeof setTimeout>>();
    const detach = attachDialogHost({
      addToast(toast) {
        setToasts((list) => [...list, toast]);
        const timer = setTimeout(() => {
          timers.delete(timer);
          removeToast(toast.id);
        }, TOAST_LIFETIME_MS);
        timers.add(timer);
      },
      // Only the newest question is shown; the one it replaces is answered as if cancelled, so
      // no caller waits forever.
      showConfirm(pending) {
        confirmRef.current?.resolve(false);
        confirmRef.current = pending;
        setConfirm(pending);
      },
      showPrompt(pending) {
        promptRef.current?.resolve(null);
        promptRef.current = pending;
        setPromptKey((key) => key + 1);
        setPrompt(pending);
      },
    });
    return () => {
      detach();
      for (const timer of timers) clearTimeout(timer);
      confirmRef.current?.resolve(false);
      confirmRef.current = null;
      promptRef.current?.resolve(null);
      promptRef.current = null;
    };
  }, [removeToast]);

  return (
    <>
      {children}
      <ToastList toasts={toasts} onClose={removeToast} />
      {confirm && (
        <ConfirmDialog
          isOpen
          title={confirm.title}
          message={confirm.message}
          confirmText={confirm.confirmText}
          cancelText={confirm.cancelText}
          danger={confirm.variant === "danger"}
          onConfirm={() => settleConfirm(true)}
          onCancel={() => settleConfirm(false)}
        />
      )}
      {prompt && (
        <PromptDialog
          key={promptKey}
          isOpen
          title={prompt.title}
          message={prompt.message}
          defaultValue={prompt.defaultValue}
          placeholder={prompt.placeholder}
          confirmText={prompt.confirmText}
          cancelText={prompt.cancelText}
          minLength={prompt.minLength}
          maxLength={prompt.maxLength}
          onConfirm={(value) => settlePrompt(value)}
          onCancel={() => settlePrompt(null)}
        />
      )}
    </>
  );
}
