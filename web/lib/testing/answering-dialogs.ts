// The dialog host of a test that shows no dialogs: it keeps every toast and question, answers
// each question with `answer` as it is asked (yes, unless a case sets it otherwise) and dismisses
// every prompt. Attach it before each case and detach it after.
import { attachDialogHost, type PendingConfirm, type Toast } from "../dialogs";

export interface AnsweringDialogs {
  toasts: Toast[];
  questions: PendingConfirm[];
  answer: boolean;
  detach: () => void;
}

export function attachAnsweringDialogs(): AnsweringDialogs {
  const dialogs: AnsweringDialogs = { toasts: [], questions: [], answer: true, detach: () => {} };
  dialogs.detach = attachDialogHost({
    addToast: (toast) => dialogs.toasts.push(toast),
    showConfirm: (pending) => {
      dialogs.questions.push(pending);
      pending.resolve(dialogs.answer);
    },
    showPrompt: (pending) => pending.resolve(null),
  });
  return dialogs;
}
