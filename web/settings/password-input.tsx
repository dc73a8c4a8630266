import { Eye, EyeOff } from "lucide-react";
import { useState } from "react";

import { Input, type InputProps } from "../ui/input";
import { Label } from "../ui/label";

export interface PasswordInputProps extends Omit<InputProps, "type" | "id"> {
  id: string;
  label: string;
}

/** A labelled password input whose eye shows or hides what was typed. */
export function PasswordInput({ id, label, ...input }: PasswordInputProps) {
  const [shown, setShown] = useState(false);
  return (
    <div className="flex flex-col gap-2">
      <Label htmlFor={id}>{label}</Label>
      <div className="relative">
        <Input id={id} type={shown ? "text" : "password"} className="pr-10" {...input} />
        <button
          type="button"
          aria-label={shown ? `隐藏${label}` : `显示${label}`}
          aria-pressed={shown}
          onClick={() => setShown((value) => !value)}
          className="absolute top-1/2 right-2 -translate-y-1/2 cursor-pointer rounded p-1 text-muted-foreground hover:text-foreground"
        >
          {shown ? <EyeOff className="size-4" aria-hidden /> : <Eye className="size-4" aria-hidden />}
        </button>
      </div>
    </div>
  );
}
