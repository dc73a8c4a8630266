// "新建生图": the drawer's small form for an image task bound to the open draft. Closed it is one
// button; open it offers the two services with the studio's models, templates and quality levels.
import { Sparkles } from "lucide-react";

import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import {
  DRAWER_COPY_MAX,
  DRAWER_MODELS,
  DRAWER_QUALITIES,
  DRAWER_RATIOS,
  DRAWER_TEMPLATES,
  type DrawerImageForm,
  type DrawerImageService,
} from "./drawer-image-task";

export interface ImageTaskFormProps {
  open: boolean;
  form: DrawerImageForm;
  submitting: boolean;
  onOpen: () => void;
  onChange: (patch: Partial<DrawerImageForm>) => void;
  onSubmit: () => void;
  onCancel: () => void;
}

const SERVICES: readonly { value: DrawerImageService; label: string }[] = [
  { value: "gemini", label: "Gemini" },
  { value: "gpt-image", label: "GPT-Image" },
];

const HINTS: Record<DrawerImageService, string> = {
  gemini: "想跟 AI 多轮对话改图 / 选 4K 分辨率, 可退沉浸式到生图素材 tab",
  "gpt-image": "想选 PNG/JPEG/WebP / 改输出压缩 / mask 局部修改, 可退沉浸式到生图素材 tab",
};

const fieldClass = "w-full rounded-md border border-input bg-card px-2 py-1.5 text-xs focus:outline-none focus:ring-2 focus:ring-ring";
const chip = (active: boolean) =>
  cn(
    "flex-1 cursor-pointer rounded-md border px-2 py-1 text-left text-xs transition-colors",
    active ? "border-primary bg-primary/10 text-primary" : "border-input hover:bg-accent",
  );

function Choice({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div role="group" aria-label={label} className="flex flex-col gap-1">
      <span className="text-[11px] text-muted-foreground">{label}</span>
      <div className="flex flex-wrap gap-1">{children}</div>
    </div>
  );
}

export function ImageTaskForm({ open, form, submitting, onOpen, onChange, onSubmit, onCancel }: ImageTaskFormProps) {
  if (!open) {
    return (
      <Button size="sm" variant="outline" className="self-start" onClick={onOpen}>
        <Sparkles aria-hidden />
        写提示词开始
      </Button>
    );
  }
  const gemini = form.service === "gemini";
  return (
    <form
      aria-label="新建生图"
      className="flex flex-col gap-2 rounded-lg border bg-muted/30 p-2.5"
      onSubmit={(event) => {
        event.preventDefault();
        onSubmit();
      }}
    >
      <div role="radiogroup" aria-label="服务" className="flex gap-1">
        {SERVICES.map((service) => (
          <button
            key={service.value}
            type="button"
            role="radio"
            aria-checked={form.service === service.value}
            className={cn(chip(form.service === service.value), "text-center")}
            onClick={() => onChange({ service: service.value })}
          >
            {service.label}
          </button>
        ))}
      </div>
      <textarea aria-label="提示词" placeholder="描述想要的画面…" rows={3} value={form.prompt} onChange={(event) => onChange({ prompt: event.target.value })} className={`${fieldClass} resize-y`} />
      {!gemini && (
        <label className="flex flex-col gap-1">
          <span className="flex justify-between text-[11px] text-muted-foreground">
            图上文字 · 可选
            <span className="tabular-nums">
              {form.copy.length} / {DRAWER_COPY_MAX}
            </span>
          </span>
          <textarea
            aria-label="图上文字"
            rows={2}
            maxLength={DRAWER_COPY_MAX}
            value={form.copy}
            onChange={(event) => onChange({ copy: event.target.value.slice(0, DRAWER_COPY_MAX) })}
            className={`${fieldClass} resize-y`}
          />
        </label>
      )}
      <label className="flex flex-col gap-1">
        <span className="text-[11px] text-muted-foreground">比例</span>
        <select aria-label="比例" value={form.ratio} onChange={(event) => onChange({ ratio: event.target.value })} className={fieldClass}>
          {DRAWER_RATIOS.map((ratio) => (
            <option key={ratio.value} value={ratio.value}>
              {ratio.label}
            </option>
          ))}
        </select>
      </label>
      {gemini ? (
        <>
          <Choice label="模型">
            {DRAWER_MODELS.map((model) => (
              <button key={model.value} type="button" aria-pressed={form.model === model.value} className={chip(form.model === model.value)} onClick={() => onChange({ model: model.value })}>
                <span className="block font-medium">{model.label}</span>
                <span className="block text-[10px] text-muted-foreground">{model.description}</span>
              </button>
            ))}
          </Choice>
          <label className="flex flex-col gap-1">
            <span className="text-[11px] text-muted-foreground">场景模板</span>
            <select aria-label="场景模板" value={form.template} onChange={(event) => onChange({ template: event.target.value })} className={fieldClass}>
              {DRAWER_TEMPLATES.map((template) => (
                <option key={template.value} value={template.value}>
                  {template.label}
                </option>
              ))}
            </select>
          </label>
        </>
      ) : (
        <Choice label="画质">
          {DRAWER_QUALITIES.map((quality) => (
            <button key={quality.value} type="button" aria-pressed={form.quality === quality.value} className={chip(form.quality === quality.value)} onClick={() => onChange({ quality: quality.value })}>
              <span className="block font-medium">{quality.label}</span>
              <span className="block text-[10px] text-muted-foreground">{quality.description}</span>
            </button>
          ))}
        </Choice>
      )}
      <div className="flex justify-end gap-2">
        <Button size="sm" variant="ghost" onClick={onCancel}>
          取消
        </Button>
        <Button size="sm" type="submit" disabled={submitting}>
          {submitting ? "提交中..." : "开始生成"}
        </Button>
      </div>
      <p className="text-[10px] leading-snug text-muted-foreground">{HINTS[form.service]}</p>
    </form>
  );
}
