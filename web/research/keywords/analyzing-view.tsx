// What the page shows while the cloud analyses the words: the keyword, how many words go in, and
// a caption that moves on every few seconds.
import { Sparkles } from "lucide-react";
import { useEffect, useState } from "react";

export const ANALYZING_CAPTIONS = ["正在解构用户需求场景", "正在识别高频意图模式", "正在分析竞争格局", "正在生成策略建议"];
export const CAPTION_MS = 1800;

export function AnalyzingView({ root, wordCount }: { root: string; wordCount: number }) {
  const [caption, setCaption] = useState(0);
  useEffect(() => {
    const timer = setInterval(() => setCaption((index) => (index + 1) % ANALYZING_CAPTIONS.length), CAPTION_MS);
    return () => clearInterval(timer);
  }, []);
  return (
    <section data-testid="analyzing-view" aria-busy="true" className="flex flex-col items-center gap-4 rounded-xl border bg-card px-6 py-16 text-center shadow-sm">
      <span className="flex size-14 items-center justify-center rounded-full bg-primary/10 text-primary">
        <Sparkles className="size-7 animate-pulse" aria-hidden />
      </span>
      <h2 className="text-lg font-semibold">AI 正在分析「{root}」</h2>
      <p className="text-sm text-muted-foreground">基于 {wordCount} 个需求词生成 JTBD 需求洞察报告...</p>
      <p role="status" className="text-sm text-primary">
        {ANALYZING_CAPTIONS[caption]}
      </p>
    </section>
  );
}
