// The emoji-mart picker with its data and Chinese texts bundled (it would fetch both from a CDN
// otherwise). Loaded only when the picker first opens: the data alone is several hundred KB.
import data from "@emoji-mart/data";
import zh from "@emoji-mart/data/i18n/zh.json";
import Picker from "@emoji-mart/react";

export interface EmojiPickerPanelProps {
  onPick: (emoji: string) => void;
}

export default function EmojiPickerPanel({ onPick }: EmojiPickerPanelProps) {
  return (
    <Picker
      data={data}
      i18n={zh}
      locale="zh"
      set="native"
      theme="light"
      perLine={8}
      previewPosition="none"
      onEmojiSelect={(emoji: { native: string }) => onPick(emoji.native)}
    />
  );
}
