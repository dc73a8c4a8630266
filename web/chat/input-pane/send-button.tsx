// The button at the end of the toolbar: stop while the agent answers, a spinner while a send is
// being prepared, else send.
import { ArrowUp, Loader2, Square } from "lucide-react";

import { cn } from "../../ui/cn";

export type SendButtonState = "stop" | "busy" | "send";

export interface SendButtonProps {
  state: SendButtonState;
  canSend: boolean;
  onSend: () => void;
  onStop: () => void;
}

const round = "inline-flex size-8 shrink-0 items-center justify-center rounded-full transition-colors [&_svg]:size-4";

export function SendButton({ state, canSend, onSend, onStop }: SendButtonProps) {
  if (state === "stop") {
    return (
      <button type="button" title="停止" aria-label="停止" onClick={onStop} className={cn(round, "cursor-pointer bg-foreground text-background hover:bg-foreground/80")}>
        <Square className="fill-current" aria-hidden />
      </button>
    );
  }
  if (state === "busy") {
    return (
      <button type="button" title="处理中" aria-label="处理中" disabled className={cn(round, "bg-primary/60 text-primary-foreground")}>
        <Loader2 className="animate-spin" aria-hidden />
      </button>
    );
  }
  return (
    <button
      type="button"
      title="发送"
      aria-label="发送"
      disabled={!canSend}
      onClick={onSend}
      className={cn(round, "cursor-pointer bg-primary text-primary-foreground hover:bg-primary/90 disabled:cursor-default disabled:bg-muted disabled:text-muted-foreground")}
    >
      <ArrowUp aria-hidden />
    </button>
  );
}
