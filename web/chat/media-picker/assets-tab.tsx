// The cloud asset library: one chip per upload date, that date's pictures below.
import { Cloud } from "lucide-react";

import { cn } from "../../ui/cn";
import { EmptyState } from "../../ui/empty-state";
import { dateChipText, keyLabel } from "./cloud-assets";
import { ImageTile, TileGrid } from "./image-tile";
import type { CloudAssets } from "./use-cloud-assets";

const PLACEHOLDER_TILES = 8;

export interface AssetsTabProps {
  assets: CloudAssets;
  isSelected: (url: string) => boolean | undefined;
  onPick: (url: string, label: string) => void;
  onPreview: (url: string) => void;
}

export function AssetsTab({ assets, isSelected, onPick, onPreview }: AssetsTabProps) {
  const { folders, date, files, loading, chooseDate } = assets;
  return (
    <div className="flex flex-col gap-3">
      {folders.length > 0 && (
        <div className="flex flex-wrap gap-2">
          {folders.map((folder) => (
            <button
              key={folder.date}
              type="button"
              aria-pressed={folder.date === date}
              onClick={() => chooseDate(folder.date)}
              className={cn(
                "cursor-pointer rounded-full border px-3 py-1 text-xs transition-colors",
                folder.date === date ? "border-primary bg-primary text-primary-foreground" : "bg-card hover:bg-accent",
              )}
            >
              {dateChipText(folder)}
            </button>
          ))}
        </div>
      )}
      {loading ? (
        <TileGrid>
          {Array.from({ length: PLACEHOLDER_TILES }, (_, index) => (
            <div key={index} data-slot="tile-placeholder" className="aspect-square animate-pulse rounded-lg bg-muted" />
          ))}
        </TileGrid>
      ) : files.length === 0 ? (
        <EmptyState icon={Cloud} spacing="lg" title="云端资产库为空" description="上传的图片和 AI 生成的图片会自动同步到云端" />
      ) : (
        <TileGrid>
          {files.map((file) => {
            const label = keyLabel(file.key);
            return (
              <ImageTile
                key={file.key}
                url={file.url}
                label={label}
                selected={isSelected(file.url)}
                onPick={() => onPick(file.url, label)}
                onPreview={() => onPreview(file.url)}
              />
            );
          })}
        </TileGrid>
      )}
    </div>
  );
}
