// A tool result that is more than text: a post about to go out, generated pictures, or products.
import { memo, useCallback, useMemo, useState } from "react";

import { createImageTask } from "../domain/images/image-tasks";
import { useImageGenerationStore } from "../domain/images/image-generation-store";
import { ImageGallery, type ImageGalleryProps } from "./image-gallery";
import { ProductCards } from "./product-cards";
import { SocialPostPreview } from "./social-post-preview";
import { galleryItems, galleryPrompt, redrawTask, toolResultKind } from "./tool-result-kind";

type Fields = Record<string, unknown>;

export interface ToolResultRendererProps {
  toolName: string;
  toolCallId?: string;
  input: Fields;
  output: unknown;
  onUseImage?: ImageGalleryProps["onUseImage"];
}

export const ToolResultRenderer = memo(function ToolResultRenderer({ toolName, toolCallId, input, output, onUseImage }: ToolResultRendererProps) {
  const kind = toolResultKind(toolName, output);
  switch (kind) {
    case "social_post":
      return <SocialPostPreview post={output as Fields} />;
    case "images":
      return <GeneratedImages toolCallId={toolCallId} input={input} output={output} onUseImage={onUseImage} />;
    case "selection":
      return <ProductCards items={output as Fields[]} />;
    case "json":
      return (
        <pre className="max-h-60 overflow-auto whitespace-pre-wrap break-words rounded-md bg-muted p-2 text-xs">
          {JSON.stringify(output, null, 2)}
        </pre>
      );
  }
});

async function redraw(input: Fields, prompt: string) {
  try {
    const task = await createImageTask(redrawTask(input, prompt));
    if (!task) throw new Error("没有返回任务 ID");
    // The new task shows up wherever tasks are listed once the store has it.
    void useImageGenerationStore.getState().loadFromBackend();
  } catch (error) {
    console.error("[ToolResultRenderer] 重新生成失败:", error);
  }
}

function GeneratedImages({ toolCallId, input, output, onUseImage }: Omit<ToolResultRendererProps, "toolName">) {
  const items = useMemo(() => galleryItems(output), [output]);
  const [selectedId, setSelectedId] = useState(() => items.find((item) => item.selected)?.id);
  const prompt = galleryPrompt(input);
  const images = useMemo(() => items.map((item) => ({ ...item, selected: item.id === selectedId })), [items, selectedId]);
  const onRegenerate = useCallback(() => void redraw(input, prompt), [input, prompt]);
  return (
    <ImageGallery
      images={images}
      prompt={prompt}
      onSelect={setSelectedId}
      // Without the call's id the result cannot be told apart from others; nothing to redraw from.
      onRegenerate={toolCallId ? onRegenerate : undefined}
      onUseImage={onUseImage}
    />
  );
}
