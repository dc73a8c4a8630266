// The prompt optimiser's box under the prompt: the answer as it streams, the finished rewrite
// beside the original to apply or drop, or why it failed.
import { Loader2, Sparkles } from "lucide-react";

import { Button } from "../../ui/button";
import type { PromptOptimizer } from "./use-prompt-optimizer";

export function PromptOptimizerResult({ optimizer }: { optimizer: PromptOptimizer }) {
  const { isOptimizing, pendingResult, streamingText, error } = optimizer;
  if (isOptimizing) {
    return (
      <div className="space-y-1 rounded-md border border-primary/30 bg-primary/5 p-2 text-xs">
        <div className="flex items-center gap-1 font-medium text-primary">
          <Loader2 className="size-3 animate-spin" />
          AI 正在优化...
        </div>
        <div className="text-muted-foreground">正在生成优化提示词...</div>
        {streamingText && <div className="whitespace-pre-wrap break-words">{streamingText}</div>}
      </div>
    );
  }
  if (pendingResult) {
    return (
      <div className="space-y-2 rounded-md border border-primary/30 bg-primary/5 p-2 text-xs">
        <div className="flex items-center gap-1 font-medium text-primary">
          <Sparkles className="size-3" />
          优化完成
        </div>
        <div>
          <div className="text-muted-foreground">原始</div>
          <div className="whitespace-pre-wrap break-words">{pendingResult.originalPrompt}</div>
        </div>
        <div>
          <div className="text-muted-foreground">优化后</div>
          <div className="whitespace-pre-wrap break-words">{pendingResult.optimizedPrompt}</div>
        </div>
        <div className="flex justify-end gap-2">
          <Button size="sm" variant="ghost" onClick={optimizer.cancelResult}>
            取消
          </Button>
          <Button size="sm" onClick={optimizer.applyResult}>
            应用
          </Button>
        </div>
      </div>
    );
  }
  if (error) {
    return (
      <div className="space-y-1 rounded-md border border-danger/30 bg-danger/5 p-2 text-xs">
        <div className="font-medium text-danger">优化失败</div>
        <div className="break-words text-muted-foreground">{error}</div>
      </div>
    );
  }
  return null;
}
