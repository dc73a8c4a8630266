// The gemini session's settings: a one-line summary and, opened, the model tier, template, ratio,
// resolution and system instruction. A new tier chosen while idle moves a running session to it;
// the other settings apply to the next session.
import { ChevronDown, ChevronUp } from "lucide-react";
import { useState } from "react";

import { cn } from "../../ui/cn";
import {
  ASPECT_RATIOS,
  CHAT_SESSION_MODELS,
  IMAGE_TEMPLATES,
  RESOLUTIONS,
  templateOf,
  type ImageGenerationParams,
} from "../studio/image-options";

export interface ChatSettingsProps {
  params: ImageGenerationParams;
  busy: boolean;
  inSession: boolean;
  onUpdateParams: (patch: Partial<ImageGenerationParams>) => void;
  onSwitchModel: (model: string) => void;
}

const chip = "rounded-md border px-2 py-1 text-xs transition-colors disabled:cursor-not-allowed disabled:opacity-50";
const chipOn = "border-primary bg-primary/10 text-primary";
const chipOff = "border-border hover:bg-accent";

function Chips({ values, value, onPick }: { values: readonly string[]; value: string; onPick: (value: string) => void }) {
  return (
    <div className="flex flex-wrap gap-1">
      {values.map((option) => (
        <button key={option} type="button" className={cn(chip, option === value ? chipOn : chipOff)} onClick={() => onPick(option)}>
          {option}
        </button>
      ))}
    </div>
  );
}

function Field({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div className="space-y-1">
      <div className="text-xs font-medium text-muted-foreground">{label}</div>
      {children}
    </div>
  );
}

export function ChatSettings({ params, busy, inSession, onUpdateParams, onSwitchModel }: ChatSettingsProps) {
  const [open, setOpen] = useState(false);
  const templateLabel = templateOf(params.template)?.label ?? "默认通用";

  const pickModel = (model: string) => {
    if (busy || model === params.chatModel) return;
    onUpdateParams({ chatModel: model });
    if (inSession) onSwitchModel(model);
  };

  return (
    <div className="border-b border-border px-3 py-2 text-xs">
      <button type="button" className="flex w-full items-center justify-between text-muted-foreground" onClick={() => setOpen(!open)} aria-expanded={open}>
        <span>
          {templateLabel} · {params.aspectRatio} · {params.resolution}
        </span>
        {open ? <ChevronUp className="size-4" /> : <ChevronDown className="size-4" />}
      </button>
      {open && (
        <div className="mt-2 max-h-64 space-y-3 overflow-y-auto pr-1">
          <Field label="模型档位">
            <div className="grid grid-cols-3 gap-1">
              {CHAT_SESSION_MODELS.map((model) => (
                <button
                  key={model.value}
                  type="button"
                  disabled={busy}
                  title={model.value}
                  className={cn(chip, "text-left", model.value === params.chatModel ? chipOn : chipOff)}
                  onClick={() => pickModel(model.value)}
                >
                  <div className="font-medium">{model.label}</div>
                  <div className="text-[10px] text-muted-foreground">{model.description}</div>
                </button>
              ))}
            </div>
          </Field>
          <Field label="模板">
            <select
              className="h-8 w-full rounded-md border border-input bg-card px-2 text-xs"
              value={params.template}
              onChange={(event) => onUpdateParams({ template: event.target.value })}
            >
              {IMAGE_TEMPLATES.map((template) => (
                <option key={template.value} value={template.value}>
                  {template.label}
                </option>
              ))}
            </select>
          </Field>
          <Field label="宽高比">
            <Chips values={ASPECT_RATIOS} value={params.aspectRatio} onPick={(aspectRatio) => onUpdateParams({ aspectRatio })} />
          </Field>
          <Field label="分辨率">
            <Chips values={RESOLUTIONS} value={params.resolution} onPick={(resolution) => onUpdateParams({ resolution })} />
          </Field>
          <Field label="系统提示词 (可选)">
            <textarea
              className="min-h-16 w-full resize-y rounded-md border border-input bg-card p-2 text-xs"
              placeholder="自定义系统指令，如：你是一个专业的时尚摄影师..."
              value={params.systemInstruction}
              onChange={(event) => onUpdateParams({ systemInstruction: event.target.value })}
            />
          </Field>
        </div>
      )}
    </div>
  );
}
