// Each service's own parameters. Gemini and GPT-Image also offer the switch to a chat-edit session.
import { MessagesSquare, X } from "lucide-react";
import { useState } from "react";

import { cn } from "../../ui/cn";
import {
  ASPECT_RATIOS,
  GPT_IMAGE_BACKGROUNDS,
  GPT_IMAGE_COPY_MAX,
  GPT_IMAGE_OUTPUT_FORMATS,
  GPT_IMAGE_QUALITIES,
  IMAGE_TEMPLATES,
  QWEN_COUNTS,
  QWEN_MODELS,
  QWEN_SIZES,
  RESOLUTIONS,
  SEEDREAM_MAX_IMAGES,
  SEEDREAM_MODELS,
  STUDIO_CHAT_MODELS,
  Z_IMAGE_QUALITIES,
  type ImageGenerationParams,
} from "./image-options";
import { seedreamModelPatch } from "./seedream-model";
import { ChoiceChips, StudioField, SwitchField, studioInputClass, textOptions } from "./studio-fields";

export interface ServicePanelProps {
  params: ImageGenerationParams;
  onChange: (patch: Partial<ImageGenerationParams>) => void;
}

const ratioOptions = textOptions(ASPECT_RATIOS);
const templateOptions = IMAGE_TEMPLATES.map(({ value, label }) => ({ value, label }));

function ModeSwitch({ onChatEdit }: { onChatEdit: () => void }) {
  return (
    <div className="grid grid-cols-2 gap-1 rounded-lg bg-muted p-1 text-xs">
      <span aria-current="true" className="rounded-md bg-card py-1.5 text-center font-medium text-foreground shadow-sm">
        单次生成
      </span>
      <button
        type="button"
        onClick={onChatEdit}
        className="flex cursor-pointer items-center justify-center gap-1 rounded-md py-1.5 text-muted-foreground hover:text-foreground"
      >
        <MessagesSquare className="size-3.5" aria-hidden />
        对话编辑
      </button>
    </div>
  );
}

export function GeminiPanel({ params, onChange, onChatEdit }: ServicePanelProps & { onChatEdit: () => void }) {
  return (
    <>
      <ModeSwitch onChatEdit={onChatEdit} />
      <StudioField title="模型">
        <ChoiceChips options={STUDIO_CHAT_MODELS} value={params.chatModel} onChange={(chatModel) => onChange({ chatModel })} detailed columns={2} />
      </StudioField>
      <StudioField title="宽高比">
        <ChoiceChips options={ratioOptions} value={params.aspectRatio} onChange={(aspectRatio) => onChange({ aspectRatio })} />
      </StudioField>
      <StudioField title="分辨率">
        <ChoiceChips options={textOptions(RESOLUTIONS)} value={params.resolution} onChange={(resolution) => onChange({ resolution })} columns={3} />
      </StudioField>
      <StudioField title="模板">
        <ChoiceChips options={templateOptions} value={params.template} onChange={(template) => onChange({ template })} columns={4} />
      </StudioField>
    </>
  );
}

export function GptImagePanel({ params, onChange, onChatEdit }: ServicePanelProps & { onChatEdit: () => void }) {
  const compressed = params.gptImageOutputFormat === "jpeg" || params.gptImageOutputFormat === "webp";
  return (
    <>
      <ModeSwitch onChatEdit={onChatEdit} />
      <StudioField
        title="图上文字"
        note="（可留空 · 文字会被强调渲染）"
        aside={<span className="text-[11px] text-muted-foreground">{`${params.gptImageCopy.length} / ${GPT_IMAGE_COPY_MAX}`}</span>}
      >
        <textarea
          aria-label="图上文字"
          rows={2}
          value={params.gptImageCopy}
          maxLength={GPT_IMAGE_COPY_MAX}
          placeholder="例：春季新品 / 满减 99 - 30 / 买家秀"
          onChange={(event) => onChange({ gptImageCopy: event.target.value.slice(0, GPT_IMAGE_COPY_MAX) })}
          className={cn(studioInputClass, "resize-none")}
        />
      </StudioField>
      <StudioField title="宽高比">
        <ChoiceChips options={ratioOptions} value={params.aspectRatio} onChange={(aspectRatio) => onChange({ aspectRatio })} />
      </StudioField>
      <StudioField title="画质" note="（越高越精细、token 消耗也更高）">
        <ChoiceChips options={GPT_IMAGE_QUALITIES} value={params.gptImageQuality} onChange={(gptImageQuality) => onChange({ gptImageQuality })} detailed columns={3} />
      </StudioField>
      <StudioField title="输出格式">
        <ChoiceChips
          options={GPT_IMAGE_OUTPUT_FORMATS}
          value={params.gptImageOutputFormat}
          onChange={(gptImageOutputFormat) => onChange({ gptImageOutputFormat })}
          detailed
          columns={3}
        />
      </StudioField>
      {compressed && (
        <StudioField
          title="压缩率"
          note="（0=最小体积，100=最高质量）"
          aside={<span className="text-[11px] text-muted-foreground">{params.gptImageOutputCompression}</span>}
        >
          <input
            type="range"
            aria-label="压缩率"
            min={0}
            max={100}
            step={5}
            value={params.gptImageOutputCompression}
            onChange={(event) => onChange({ gptImageOutputCompression: Number(event.target.value) })}
            className="w-full accent-primary"
          />
        </StudioField>
      )}
      <StudioField title="背景" note="（gpt-image-2 不支持 transparent）">
        <ChoiceChips options={GPT_IMAGE_BACKGROUNDS} value={params.gptImageBackground} onChange={(gptImageBackground) => onChange({ gptImageBackground })} detailed columns={2} />
      </StudioField>
      {params.inputImages.length > 0 && <MaskField mask={params.gptImageMask} onChange={(gptImageMask) => onChange({ gptImageMask })} />}
      <p className="rounded-md bg-muted px-2.5 py-2 text-[11px] leading-relaxed text-muted-foreground">
        提示：GPT-Image-2 强制启用高保真，对复杂指令和文字排版遵循最好；支持最多 5 张参考图融合、mask 局部重绘、多轮对话精调。
      </p>
    </>
  );
}

// A typed address is taken once it is complete (Enter, leaving the field or a paste), not per key.
function MaskField({ mask, onChange }: { mask: string; onChange: (mask: string) => void }) {
  const [draft, setDraft] = useState("");
  const commit = (value: string) => {
    const address = value.trim();
    if (!address) return;
    setDraft("");
    onChange(address);
  };
  return (
    <StudioField title="掩码图（局部重绘，可选）" note="仅对第一张参考图生效 · 透明区=要重绘">
      {mask ? (
        <div className="flex items-center gap-2">
          <img src={mask} alt="掩码图" className="size-14 rounded border bg-muted object-contain" />
          <button type="button" onClick={() => onChange("")} className="flex cursor-pointer items-center gap-1 text-xs text-danger hover:underline">
            <X className="size-3" aria-hidden />
            移除掩码
          </button>
        </div>
      ) : (
        <input
          type="url"
          aria-label="掩码图 URL"
          placeholder="粘贴掩码图 URL（须与原图尺寸一致，带 alpha 通道）"
          value={draft}
          onChange={(event) => setDraft(event.target.value)}
          onPaste={(event) => {
            event.preventDefault();
            commit(event.clipboardData.getData("text"));
          }}
          onBlur={() => commit(draft)}
          onKeyDown={(event) => event.key === "Enter" && commit(draft)}
          className={studioInputClass}
        />
      )}
    </StudioField>
  );
}

export function QwenPanel({ params, onChange }: ServicePanelProps) {
  return (
    <>
      <StudioField title="模型">
        <ChoiceChips options={QWEN_MODELS} value={params.qwenModel} onChange={(qwenModel) => onChange({ qwenModel })} columns={2} />
      </StudioField>
      <StudioField title="输出尺寸">
        <ChoiceChips options={QWEN_SIZES} value={params.qwenSize} onChange={(qwenSize) => onChange({ qwenSize })} columns={3} />
      </StudioField>
      <StudioField title="输出数量">
        <ChoiceChips options={QWEN_COUNTS} value={params.qwenN} onChange={(qwenN) => onChange({ qwenN })} columns={4} />
      </StudioField>
      <StudioField title="负面提示词" note="可选">
        <input
          aria-label="负面提示词"
          value={params.negativePrompt}
          placeholder="不想出现的内容..."
          onChange={(event) => onChange({ negativePrompt: event.target.value })}
          className={studioInputClass}
        />
      </StudioField>
      <SwitchField label="智能提示词扩展" checked={params.promptExtend} onChange={(promptExtend) => onChange({ promptExtend })} />
    </>
  );
}

export function ZImagePanel({ params, onChange }: ServicePanelProps) {
  const qualities = Z_IMAGE_QUALITIES.map((option) => ({ ...option, label: `${option.label} (${option.description})`, description: undefined }));
  return (
    <>
      <StudioField title="宽高比">
        <ChoiceChips options={ratioOptions} value={params.aspectRatio} onChange={(aspectRatio) => onChange({ aspectRatio })} />
      </StudioField>
      <StudioField title="质量等级">
        <ChoiceChips options={qualities} value={params.quality} onChange={(quality) => onChange({ quality })} columns={3} />
      </StudioField>
      <SwitchField label="智能提示词改写" note="(会增加耗时)" checked={params.zImagePromptExtend} onChange={(zImagePromptExtend) => onChange({ zImagePromptExtend })} />
    </>
  );
}

export function SeedreamPanel({ params, onChange }: ServicePanelProps) {
  const model = SEEDREAM_MODELS.find((option) => option.value === params.seedreamModel);
  return (
    <>
      <StudioField title="模型">
        <ChoiceChips
          options={SEEDREAM_MODELS}
          value={params.seedreamModel}
          onChange={(value) => onChange(seedreamModelPatch(params, value))}
          detailed
          columns={2}
        />
      </StudioField>
      <StudioField title="宽高比">
        <ChoiceChips options={ratioOptions} value={params.aspectRatio} onChange={(aspectRatio) => onChange({ aspectRatio })} />
      </StudioField>
      <StudioField title="输出尺寸">
        <ChoiceChips options={textOptions(model?.sizes ?? [])} value={params.seedreamSize} onChange={(seedreamSize) => onChange({ seedreamSize })} columns={3} />
      </StudioField>
      {model?.supportsWebSearch && (
        <SwitchField label="联网搜索" note="(融合实时信息)" checked={params.seedreamWebSearch} onChange={(seedreamWebSearch) => onChange({ seedreamWebSearch })} />
      )}
      <SwitchField label="组图生成" note="(最多15张)" checked={params.seedreamSequential} onChange={(seedreamSequential) => onChange({ seedreamSequential })} />
      {params.seedreamSequential && (
        <StudioField title="最多生成张数">
          <ChoiceChips
            options={SEEDREAM_MAX_IMAGES.map((value) => ({ value, label: `${value} 张` }))}
            value={params.seedreamMaxImages}
            onChange={(seedreamMaxImages) => onChange({ seedreamMaxImages })}
            columns={4}
          />
        </StudioField>
      )}
    </>
  );
}
