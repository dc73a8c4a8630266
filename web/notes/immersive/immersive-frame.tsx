// The immersive pane's frame: the header with the way back, the bound draft, the conversation in
// the middle and the role bar under it.
import { ArrowLeft, FileText, Sparkles } from "lucide-react";
import type { ReactNode } from "react";

export interface ImmersiveFrameProps {
  // Null while no draft is bound.
  draftTitle: string | null;
  onExit: () => void;
  roleBar: ReactNode;
  children: ReactNode;
}

export function ImmersiveFrame({ draftTitle, onExit, roleBar, children }: ImmersiveFrameProps) {
  return (
    <section aria-label="沉浸式" className="flex h-full min-h-0 w-full flex-col bg-[#F7F8FA]">
      <header className="flex shrink-0 items-center justify-between gap-2 border-b border-[#DEE0E3] bg-card px-3 py-2">
        <h2 className="flex items-center gap-1.5 text-sm font-semibold text-[#1F2329]">
          <Sparkles className="size-4 text-primary" aria-hidden />
          沉浸式
        </h2>
        <button
          type="button"
          onClick={onExit}
          className="flex cursor-pointer items-center gap-1 rounded-md px-2 py-1 text-xs text-[#4E5969] hover:bg-[#E4E6EB] hover:text-[#1F2329]"
        >
          <ArrowLeft className="size-3.5" aria-hidden />
          返回普通模式
        </button>
      </header>
      <div className="flex shrink-0 items-center gap-2 border-b border-[#DEE0E3] bg-card/60 px-3 py-1.5 text-xs" data-slot="bound-draft">
        <FileText className="size-3.5 shrink-0 text-muted-foreground" aria-hidden />
        {draftTitle !== null ? (
          <>
            <span className="shrink-0 text-muted-foreground">关联笔记</span>
            <span className="min-w-0 truncate font-medium text-[#1F2329]">{draftTitle || "未命名笔记"}</span>
          </>
        ) : (
          <>
            <span className="shrink-0 font-medium text-[#1F2329]">还没关联笔记</span>
            <span className="min-w-0 truncate text-muted-foreground">从右侧创作中心挑一篇 / 开新稿</span>
          </>
        )}
      </div>
      <div className="relative min-h-0 flex-1">{children}</div>
      <footer className="flex shrink-0 items-center gap-2 border-t border-[#DEE0E3] bg-card px-3 py-2">{roleBar}</footer>
    </section>
  );
}
