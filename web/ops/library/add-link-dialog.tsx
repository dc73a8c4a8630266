// "通过链接添加笔记": one note of the platform added by its share short link or its page address;
// the service then fetches its details and pictures itself.
import { Link2 } from "lucide-react";
import { type FormEvent, useState } from "react";

import { errorText } from "../../lib/error-text";
import { addByUrl } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { CloseButton } from "../../ui/close-button";
import { ModalFrame, ModalFrameTitle } from "../../ui/modal-frame";
import { useMounted } from "../../lib/use-mounted";
import { CountChoice } from "./count-choice";
import { pickNoteLink } from "./note-link";

const COMMENT_PRESETS = [0, 10, 20] as const;

export interface AddLinkDialogProps {
  onClose: () => void;
  /** The note the service took on (its id, when it told one). */
  onAdded: (noteId: string | null) => void;
}

export function AddLinkDialog({ onClose, onAdded }: AddLinkDialogProps) {
  const [text, setText] = useState("");
  const [comments, setComments] = useState(10);
  const [error, setError] = useState("");
  const [adding, setAdding] = useState(false);
  const mounted = useMounted();

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (adding) return;
    const link = pickNoteLink(text);
    if (!link.ok) {
      setError(link.message);
      return;
    }
    setError("");
    setAdding(true);
    try {
      const answer = await addByUrl(link.address, "", comments);
      if (!mounted.current) return;
      if (answer.success === false) {
        setError(answer.message || "添加失败");
        return;
      }
      const noteId = typeof answer.noteId === "string" && answer.noteId !== "" ? answer.noteId : null;
      onAdded(noteId);
    } catch (failure) {
      if (mounted.current) setError(errorText(failure) || "网络错误");
    } finally {
      if (mounted.current) setAdding(false);
    }
  };

  return (
    <ModalFrame onDismiss={onClose} className="w-[480px]">
      <form onSubmit={submit} className="flex flex-col">
        <div className="flex items-center gap-2 border-b px-5 py-4">
          <Link2 className="size-5 text-primary" aria-hidden />
          <ModalFrameTitle className="flex-1 text-base font-semibold">通过链接添加笔记</ModalFrameTitle>
          <CloseButton onClick={onClose} className="text-muted-foreground hover:bg-accent" />
        </div>
        <div className="flex flex-col gap-3 px-5 py-4">
          <textarea
            aria-label="笔记链接"
            autoFocus
            rows={4}
            value={text}
            onChange={(event) => setText(event.target.value)}
            placeholder="粘贴小红书分享短链 (xhslink.com) 或笔记页面链接 (www.xiaohongshu.com/explore/...)"
            className="w-full resize-none rounded-md border border-input bg-card px-3 py-2 text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
          />
          <p className="text-xs leading-relaxed text-muted-foreground">
            支持小红书 App 分享出来的短链 (可以连同分享文案一起粘贴) 和完整的笔记页面链接; 添加后会自动抓取正文、标签和图片。
          </p>
          <CountChoice label="每篇评论" presets={COMMENT_PRESETS} value={comments} min={0} onChange={setComments} />
          {error && (
            <p role="alert" className="text-xs text-danger">
              {error}
            </p>
          )}
        </div>
        <div className="flex justify-end gap-2 border-t px-5 py-3">
          <Button type="button" variant="outline" size="sm" onClick={onClose}>
            取消
          </Button>
          <Button type="submit" size="sm" disabled={adding}>
            {adding ? "添加中…" : "添加"}
          </Button>
        </div>
      </form>
    </ModalFrame>
  );
}
