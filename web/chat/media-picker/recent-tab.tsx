// Pictures the AI made in earlier conversations, newest first.
import { ImageIcon } from "lucide-react";

import { Button } from "../../ui/button";
import { EmptyState } from "../../ui/empty-state";
import { ImageTile, TileGrid } from "./image-tile";
import { ageText, promptSnippet, type RecentImage } from "./recent-images";

export interface RecentTabProps {
  images: readonly RecentImage[];
  // Whether there are any before the search narrows them.
  hasAny: boolean;
  now: number;
  isSelected: (url: string) => boolean | undefined;
  onPick: (image: RecentImage) => void;
  onPreview: (url: string) => void;
  onGoToChat: () => void;
}

export function RecentTab({ images, hasAny, now, isSelected, onPick, onPreview, onGoToChat }: RecentTabProps) {
  if (!hasAny) {
    return (
      <EmptyState
        icon={ImageIcon}
        spacing="lg"
        title="还没有生成过图片"
        description="在对话中让 AI 生成图片，生成的图片会自动保存在这里"
        action={<Button onClick={onGoToChat}>去对话中生成</Button>}
      />
    );
  }
  if (images.length === 0) return <EmptyState spacing="lg" title="没有找到匹配的图片" />;
  return (
    <TileGrid>
      {images.map((image) => (
        <ImageTile
          key={image.id}
          url={image.url}
          label={promptSnippet(image.prompt)}
          title={image.prompt}
          caption={ageText(image.createdAt, now)}
          selected={isSelected(image.url)}
          onPick={() => onPick(image)}
          onPreview={() => onPreview(image.url)}
        />
      ))}
    </TileGrid>
  );
}
