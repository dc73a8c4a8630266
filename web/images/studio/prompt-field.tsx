// The prompt of the next task, with the optimiser's button; the services that render text in the
// image keep it to 800 characters.
import { Sparkles } from "lucide-react";
import { forwardRef, type KeyboardEvent } from "react";

import { cn } from "../../ui/cn";
import { TEXT_RENDERING_PROMPT_MAX } from "./image-options";
import { StudioField, studioInputClass } from "./studio-fields";

export interface PromptFieldProps {
  service: string;
  value: string;
  onChange: (value: string) => void;
  // Absent while no optimiser is at hand (no agent connection).
  onOptimize?: () => void;
  isOptimizing: boolean;
  // The send keys (Ctrl/⌘ + Enter) start the task.
  onSubmit: () => void;
}

const limitsText = (service: string) => service === "z-image" || service === "seedream";

export const PromptField = forwardRef<HTMLTextAreaElement, PromptFieldProps>(
  ({ service, value, onChange, onOptimize, isOptimizing, onSubmit }, ref) => {
    const limited = limitsText(service);
    const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
      if (event.key !== "Enter" || !(event.ctrlKey || event.metaKey) || event.nativeEvent.isComposing) return;
      event.preventDefault();
      onSubmit();
    };
    return (
      <StudioField
        title="提示词"
        note={limited ? "支持中英文字渲染" : undefined}
        aside={
          onOptimize &&
          value.trim() !== "" && (
            <button
              type="button"
              title="让 AI 帮忙优化提示词"
              disabled={isOptimizing}
              onClick={onOptimize}
              className="flex cursor-pointer items-center gap-1 text-xs text-primary hover:underline disabled:cursor-not-allowed disabled:opacity-60"
            >
              <Sparkles className="size-3.5" aria-hidden />
              {isOptimizing ? "优化中..." : "AI 优化"}
            </button>
          )
        }
      >
        <textarea
          ref={ref}
          aria-label="提示词"
          rows={4}
          value={value}
          maxLength={limited ? TEXT_RENDERING_PROMPT_MAX : undefined}
          placeholder={limited ? '描述图片，可包含"文字内容"...' : "描述你想要生成的图片..."}
          onChange={(event) => onChange(limited ? event.target.value.slice(0, TEXT_RENDERING_PROMPT_MAX) : event.target.value)}
          onKeyDown={onKeyDown}
          className={cn(studioInputClass, "resize-y leading-relaxed")}
        />
        {limited && <span className="self-end text-[11px] text-muted-foreground">{`${value.length}/${TEXT_RENDERING_PROMPT_MAX}`}</span>}
      </StudioField>
    );
  },
);
PromptField.displayName = "PromptField";
