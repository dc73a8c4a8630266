// The studio's "图片编辑" view: the picture on top, then everything the next task is made of and
// the button that starts it.
import { Send, Wand2 } from "lucide-react";
import { useEffect, useRef, useState, type RefObject } from "react";

import { Button } from "../../ui/button";
import { PromptOptimizerResult } from "../chat-session/prompt-optimizer-result";
import type { PromptOptimizer } from "../chat-session/use-prompt-optimizer";
import { IMAGE_SERVICE_OPTIONS, SERVICE_LABELS, SERVICES_WITH_REFERENCES, type ImageService } from "./image-options";
import { generateButtonText, generateHint } from "./generate-texts";
import { ImageViewer } from "./image-viewer";
import { PromptField } from "./prompt-field";
import { ReferenceImages } from "./reference-images";
import { sendKeysText } from "./send-keys";
import { GeminiPanel, GptImagePanel, QwenPanel, SeedreamPanel, ZImagePanel, type ServicePanelProps } from "./service-panels";
import { ChoiceChips, StudioField } from "./studio-fields";
import type { ImageGeneration } from "./use-image-generation";

// A click starts one task; the button stays locked a little longer against double clicks.
const GENERATE_LOCK_MS = 2000;

export interface EditorViewProps {
  gen: ImageGeneration;
  optimizer: PromptOptimizer | null;
  promptRef: RefObject<HTMLTextAreaElement>;
  onGenerate: () => Promise<void>;
  onChatEdit: () => void;
  onDeleteCurrent: () => void;
  onSendToAI?: (imageUrl: string, prompt: string) => void;
}

function ServicePanel({ service, onChatEdit, ...props }: ServicePanelProps & { service: ImageService; onChatEdit: () => void }) {
  switch (service) {
    case "gemini":
      return <GeminiPanel {...props} onChatEdit={onChatEdit} />;
    case "gpt-image":
      return <GptImagePanel {...props} onChatEdit={onChatEdit} />;
    case "qwen":
      return <QwenPanel {...props} />;
    case "z-image":
      return <ZImagePanel {...props} />;
    case "seedream":
      return <SeedreamPanel {...props} />;
  }
}

export function EditorView({ gen, optimizer, promptRef, onGenerate, onChatEdit, onDeleteCurrent, onSendToAI }: EditorViewProps) {
  const { selectedService: service, editedParams: params, updateParams, currentImage } = gen;
  const [locked, setLocked] = useState(false);
  const unlock = useRef<ReturnType<typeof setTimeout>>();
  useEffect(() => () => clearTimeout(unlock.current), []);

  const generate = () => {
    if (locked || !gen.canGenerate || gen.isRegenerating) return;
    setLocked(true);
    clearTimeout(unlock.current);
    unlock.current = setTimeout(() => setLocked(false), GENERATE_LOCK_MS);
    void onGenerate();
  };

  // A service that came with a task stays choosable beside the two offered for new work.
  const serviceOptions = IMAGE_SERVICE_OPTIONS.some((option) => option.value === service)
    ? IMAGE_SERVICE_OPTIONS
    : [...IMAGE_SERVICE_OPTIONS, { value: service, label: SERVICE_LABELS[service] }];

  return (
    <div className="flex flex-col gap-4 p-4">
      <ImageViewer gen={gen} onDelete={onDeleteCurrent} />
      <StudioField title="服务">
        <ChoiceChips options={serviceOptions} value={service} onChange={gen.setSelectedService} detailed columns={2} />
      </StudioField>
      <PromptField
        ref={promptRef}
        service={service}
        value={params.prompt}
        onChange={(prompt) => updateParams({ prompt })}
        onOptimize={optimizer ? () => void optimizer.optimize(params.prompt, service, params.inputImages) : undefined}
        isOptimizing={optimizer?.isOptimizing ?? false}
        onSubmit={generate}
      />
      {optimizer && <PromptOptimizerResult optimizer={optimizer} />}
      <ServicePanel service={service} params={params} onChange={updateParams} onChatEdit={onChatEdit} />
      {SERVICES_WITH_REFERENCES.includes(service) && (
        <ReferenceImages
          service={service}
          images={params.inputImages}
          currentImageUrl={currentImage?.image.url ?? null}
          onChange={(inputImages) => updateParams({ inputImages })}
        />
      )}
      <div className="flex flex-col gap-1.5">
        <Button onClick={generate} disabled={!gen.canGenerate || gen.isRegenerating || locked} title={sendKeysText()}>
          <Wand2 />
          {generateButtonText(service, params, gen.isRegenerating)}
        </Button>
        <p className="text-center text-[11px] text-muted-foreground">{generateHint(service)}</p>
        {onSendToAI && currentImage && (
          <Button variant="outline" onClick={() => onSendToAI(currentImage.image.url, currentImage.prompt)}>
            <Send />
            发送给 AI 继续调整
          </Button>
        )}
      </div>
    </div>
  );
}
