// A failed turn as the conversation shows it.
import { AlertCircle } from "lucide-react";
import { memo } from "react";

import type { ErrorEntry as ErrorEntryRecord } from "../domain/agent/conversation/types";

export interface ErrorEntryProps {
  entry: ErrorEntryRecord;
}

// Compared on every streamed delta for every entry of the conversation: one identity check.
const sameEntry = (previous: ErrorEntryProps, next: ErrorEntryProps) => previous.entry === next.entry;

export const ErrorEntry = memo(function ErrorEntry({ entry }: ErrorEntryProps) {
  return (
    <div className="flex gap-3 px-4 py-2" data-entry={entry.id}>
      <div className="flex size-8 shrink-0 items-center justify-center rounded-full bg-danger-soft text-danger">
        <AlertCircle className="size-4" aria-hidden />
      </div>
      <div className="min-w-0 flex-1">
        <div className="mb-1 text-sm font-medium text-danger-on">
          {"Error" + (entry.errorCode ? ` (${entry.errorCode})` : "")}
        </div>
        <div className="whitespace-pre-wrap break-words rounded-lg border border-danger/20 bg-danger-soft px-3 py-2 text-sm text-danger-on">
          {entry.content}
        </div>
      </div>
    </div>
  );
}, sameEntry);
