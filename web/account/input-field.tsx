import type { ReactNode } from "react";

import { Input, type InputProps } from "../ui/input";
import { FormField, type FormFieldProps } from "./form-field";

export interface InputFieldProps extends Omit<FormFieldProps, "children">, Omit<InputProps, "id"> {
  /** Set at the input's right, such as the button that sends a code. */
  action?: ReactNode;
}

/** A form field holding one input; the label finds the input by the id they share. */
export function InputField({ id, label, aside, error, note, action, ...input }: InputFieldProps) {
  const control = <Input id={id} {...input} />;
  return (
    <FormField id={id} label={label} aside={aside} error={error} note={note}>
      {action ? (
        <div className="flex gap-3">
          {control}
          {action}
        </div>
      ) : (
        control
      )}
    </FormField>
  );
}
