// The composer's toolbar in the chat view. "mention" and "emoji" are handled by the composer
// itself; the others come back to the view by id.
import { AtSign, Images, Image as ImageIcon, Loader2, Mic, Save, Smile } from "lucide-react";

import type { ToolbarItem } from "../input-pane/types";

export const ToolbarId = {
  mention: "mention",
  // Not "image": the composer opens its own file chooser for that id.
  media: "media-picker",
  emoji: "emoji",
  voice: "voice",
  gallery: "image-gallery",
  save: "save-conversation",
} as const;

export interface ToolbarState {
  hasPicks: boolean;
  recording: boolean;
  recognising: boolean;
}

function voiceItem({ recording, recognising }: ToolbarState): ToolbarItem {
  if (recognising) return { id: ToolbarId.voice, icon: Loader2, label: "识别中...", busy: true };
  if (recording) return { id: ToolbarId.voice, icon: Mic, label: "松开结束", active: true, variant: "danger" };
  return { id: ToolbarId.voice, icon: Mic, label: "语音输入 (长按空格)" };
}

export function leftToolbarItems(state: ToolbarState): ToolbarItem[] {
  return [
    { id: ToolbarId.mention, icon: AtSign, label: "提及" },
    { id: ToolbarId.media, icon: ImageIcon, label: "图片", active: state.hasPicks },
    { id: ToolbarId.emoji, icon: Smile, label: "表情" },
    voiceItem(state),
  ];
}

const MAX_BADGE = 99;

export const badgeText = (count: number) => (count > MAX_BADGE ? `${MAX_BADGE}+` : String(count));

export interface RightToolbarOptions {
  // Undefined when the owner has no image panel.
  galleryCount?: number | undefined;
  showSave: boolean;
}

export function rightToolbarItems({ galleryCount, showSave }: RightToolbarOptions): ToolbarItem[] {
  const items: ToolbarItem[] = [];
  if (galleryCount !== undefined) {
    items.push({
      id: ToolbarId.gallery,
      icon: Images,
      label: "图片画廊",
      ...(galleryCount > 0 && {
        badge: (
          <>
            <span> ({galleryCount})</span>
            <span className="ml-1 rounded-full bg-danger px-1.5 text-[10px] leading-4 text-white">{badgeText(galleryCount)}</span>
          </>
        ),
      }),
    });
  }
  if (showSave) items.push({ id: ToolbarId.save, icon: Save, label: "保存对话" });
  return items;
}
