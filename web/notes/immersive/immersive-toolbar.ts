// The immersive composer's toolbar: upload a picture, emoji and dictation. The voice item keeps
// the chat view's id, so a click toggles the recording there.
import { ImagePlus, Loader2, Mic, Smile } from "lucide-react";

import type { ToolbarItem } from "../../chat";
import { ToolbarId, type ToolbarState } from "../../chat";
import type { ChatVoiceOptions } from "../../chat";

// Dictation starts from the toolbar only: Space belongs to the text.
export const IMMERSIVE_VOICE: ChatVoiceOptions = { spaceTrigger: false, missingModelText: "语音模型未安装, 请先下载 SenseVoice 模型" };

// The composer opens its own picture chooser for this id.
const UPLOAD_ID = "image";

function voiceItem({ recording, recognising }: ToolbarState): ToolbarItem {
  if (recognising) return { id: ToolbarId.voice, icon: Loader2, label: "识别中...", busy: true };
  if (recording) return { id: ToolbarId.voice, icon: Mic, label: "松开结束", active: true, variant: "danger" };
  return { id: ToolbarId.voice, icon: Mic, label: "语音输入" };
}

export function immersiveToolbarItems(state: ToolbarState): ToolbarItem[] {
  return [{ id: UPLOAD_ID, icon: ImagePlus, label: "上传图片" }, { id: ToolbarId.emoji, icon: Smile, label: "表情" }, voiceItem(state)];
}
