// A role's icon: one of the offered emoji, or an uploaded picture. A picture for a role that
// exists is saved to its folder at once and shown everywhere through the icon cache; for a role
// not created yet it stays a data URL inside the record.
import { ImageUp } from "lucide-react";
import { useState, type ChangeEvent } from "react";

import { toast } from "../lib/dialogs";
import { errorText } from "../lib/error-text";
import { cn } from "../ui/cn";
import { Spinner } from "../ui/spinner";
import { saveRoleIcon } from "./role-commands";
import { isImageIcon, useRoleIcon } from "./role-icon";
import { roleIconCache } from "./role-icon-cache";
import { ROLE_ICON_EMOJIS } from "./role-icon-emojis";

export interface RoleIconPickerProps {
  value: string;
  onChange: (icon: string) => void;
  roleId?: string | null;
}

type Mode = "emoji" | "upload";

function readAsDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error("读取图片失败"));
    reader.readAsDataURL(file);
  });
}

function CurrentIcon({ value }: { value: string }) {
  const source = useRoleIcon(value);
  return (
    <div className="flex items-center gap-3 text-sm text-muted-foreground">
      <span>当前图标:</span>
      {isImageIcon(value) ? (
        <img src={source} alt="角色图标" className="size-10 rounded-lg border object-cover" />
      ) : (
        <span className="font-emoji text-3xl leading-none">{value}</span>
      )}
    </div>
  );
}

export function RoleIconPicker({ value, onChange, roleId }: RoleIconPickerProps) {
  const [mode, setMode] = useState<Mode>("emoji");
  const [uploading, setUploading] = useState(false);

  const upload = async (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.target;
    const file = input.files?.[0];
    if (!file) return;
    setUploading(true);
    try {
      const dataUrl = await readAsDataUrl(file);
      if (roleId) {
        const reference = await saveRoleIcon(roleId, dataUrl);
        roleIconCache.set(reference, dataUrl);
        onChange(reference);
      } else {
        onChange(dataUrl);
      }
    } catch (error) {
      console.error("上传图标失败:", errorText(error));
      toast.error("上传图标失败");
    } finally {
      setUploading(false);
      // The same file chosen again is a new upload.
      input.value = "";
    }
  };

  const modeButton = (which: Mode, label: string) => (
    <button
      type="button"
      role="tab"
      aria-selected={mode === which}
      onClick={() => setMode(which)}
      className={cn(
        "cursor-pointer rounded-md px-3 py-1.5 text-xs font-medium transition-colors",
        mode === which ? "bg-card text-foreground shadow-sm" : "text-muted-foreground hover:text-foreground",
      )}
    >
      {label}
    </button>
  );

  return (
    <div className="flex flex-col gap-3">
      <div role="tablist" className="inline-flex w-fit gap-1 rounded-lg bg-muted p-1">
        {modeButton("emoji", "Emoji")}
        {modeButton("upload", "上传图片")}
      </div>

      {mode === "emoji" ? (
        <div className="grid w-fit grid-cols-8 gap-1.5">
          {ROLE_ICON_EMOJIS.map((emoji) => (
            <button
              key={emoji}
              type="button"
              aria-label={emoji}
              aria-pressed={value === emoji}
              onClick={() => onChange(emoji)}
              className={cn(
                "flex size-10 cursor-pointer items-center justify-center rounded-lg border font-emoji text-xl leading-none transition-colors",
                value === emoji ? "border-primary bg-primary/10 ring-2 ring-primary/30" : "border-transparent bg-muted/50 hover:bg-accent",
              )}
            >
              {emoji}
            </button>
          ))}
        </div>
      ) : (
        <label
          className={cn(
            "flex flex-col items-center justify-center gap-2 rounded-lg border-2 border-dashed px-4 py-6 text-center transition-colors",
            uploading ? "cursor-wait opacity-70" : "cursor-pointer hover:border-primary/50 hover:bg-accent/40",
          )}
        >
          {uploading ? <Spinner size="md" /> : <ImageUp className="size-6 text-muted-foreground" aria-hidden />}
          <span className="text-sm text-foreground">选择图片</span>
          <span className="text-xs text-muted-foreground">支持 JPG、PNG、GIF 等图片格式</span>
          <input type="file" accept="image/*" className="sr-only" disabled={uploading} onChange={(event) => void upload(event)} />
        </label>
      )}

      <CurrentIcon value={value} />
    </div>
  );
}
