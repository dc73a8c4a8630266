// The toolbar of a pane whose owner names no items of its own.
import { AtSign, Paperclip, Smile } from "lucide-react";

import type { ToolbarItem } from "./types";

export function defaultToolbarItems({ mentions, emoji, attachments }: { mentions: boolean; emoji: boolean; attachments: boolean }): ToolbarItem[] {
  const items: ToolbarItem[] = [];
  if (mentions) items.push({ id: "mention", icon: AtSign, label: "提及智能体" });
  if (emoji) items.push({ id: "emoji", icon: Smile, label: "表情" });
  if (attachments) items.push({ id: "attach", icon: Paperclip, label: "添加附件" });
  return items;
}
