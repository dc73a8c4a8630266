import type { ReactNode } from "react";

import { Label } from "../ui/label";

export interface FormFieldProps {
  id: string;
  label: string;
  /** Shown at the label's right, such as a "忘记密码?" link. */
  aside?: ReactNode;
  /** The field's own message, under it. */
  error?: string;
  /** A quieter note under the field when there is no error. */
  note?: ReactNode;
  children: ReactNode;
}

export function FormField({ id, label, aside, error, note, children }: FormFieldProps) {
  return (
    <div className="flex flex-col gap-2">
      <div className="flex items-center justify-between">
        <Label htmlFor={id}>{label}</Label>
        {aside}
      </div>
      {children}
      {error ? (
        <p id={`${id}-error`} className="text-xs text-danger">
          {error}
        </p>
      ) : (
        note
      )}
    </div>
  );
}
