import { Button } from "../ui/button";
import type { EmailCodeSender } from "./use-email-code";

/** "发送验证码", or the seconds left before another code may be asked for. */
export function SendCodeButton({ sender, onClick }: { sender: EmailCodeSender; onClick: () => void }) {
  const waiting = sender.secondsLeft > 0;
  return (
    <Button variant="outline" className="w-28" disabled={waiting || sender.sending} onClick={onClick}>
      {waiting ? `${sender.secondsLeft}秒` : "发送验证码"}
    </Button>
  );
}
