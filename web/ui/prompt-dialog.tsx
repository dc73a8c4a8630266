import { useRef, useState, type FormEvent, type RefObject } from "react";

import { Button } from "./button";
import { Input } from "./input";
import { Modal } from "./modal";

/** What a prompt shows under its title and what text it accepts. */
export interface PromptFields {
  message?: string;
  defaultValue?: string;
  placeholder?: string;
  confirmText?: string;
  cancelText?: string;
  /** Confirming needs at least this many characters once the text is trimmed. */
  minLength?: number;
  maxLength?: number;
}

export interface PromptDialogProps extends PromptFields {
  isOpen: boolean;
  title?: string;
  /** Receives the text as typed, untrimmed. */
  onConfirm: (value: string) => void;
  onCancel: () => void;
}

export function PromptDialog({ isOpen, title = "输入", message, onCancel, ...form }: PromptDialogProps) {
  const inputRef = useRef<HTMLInputElement>(null);
  return (
    <Modal
      open={isOpen}
      title={title}
      description={message}
      onDismiss={onCancel}
      width="wide"
      onOpenFocus={(event) => {
        event.preventDefault();
        inputRef.current?.focus();
        inputRef.current?.select();
      }}
    >
      {/* Mounted only while open, so every opening starts again from the default value. */}
      <PromptForm {...form} inputRef={inputRef} onCancel={onCancel} />
    </Modal>
  );
}

type PromptFormProps = Omit<PromptDialogProps, "isOpen" | "title" | "message"> & {
  inputRef: RefObject<HTMLInputElement>;
};

function PromptForm({
  defaultValue = "",
  placeholder,
  confirmText = "确定",
  cancelText = "取消",
  minLength = 1,
  maxLength,
  inputRef,
  onConfirm,
  onCancel,
}: PromptFormProps) {
  const [value, setValue] = useState(defaultValue);
  const acceptable = value.trim().length >= minLength;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (acceptable) onConfirm(value);
  };

  return (
    <form className="flex flex-col gap-4" onSubmit={submit}>
      <div className="flex flex-col gap-1">
        <Input
          ref={inputRef}
          value={value}
          placeholder={placeholder}
          maxLength={maxLength}
          onChange={(event) => setValue(event.target.value)}
        />
        {maxLength !== undefined && (
          <span className="self-end text-xs text-muted-foreground">
            {value.length} / {maxLength}
          </span>
        )}
      </div>
      <div className="flex gap-3">
        <Button variant="outline" className="flex-1" onClick={onCancel}>
          {cancelText}
        </Button>
        <Button type="submit" variant="info" className="flex-1" disabled={!acceptable}>
          {confirmText}
        </Button>
      </div>
    </form>
  );
}
