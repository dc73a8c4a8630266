import { useState, type FormEvent } from "react";

import { useCountdown } from "../account";
import { sendUpdateEmailCode, updateEmail } from "../lib/cloud/api";
import { Button } from "../ui/button";
import { FormMessage } from "../ui/form-message";
import { Input } from "../ui/input";
import { Label } from "../ui/label";
import { SettingsSection, type Outcome } from "./settings-section";
import { failureText, isEmailAddress } from "./settings-rules";

const RESEND_AFTER_SECONDS = 60;

export function EmailSection() {
  const [email, setEmail] = useState("");
  const [code, setCode] = useState("");
  const [sending, setSending] = useState(false);
  const [busy, setBusy] = useState(false);
  const [outcome, setOutcome] = useState<Outcome | null>(null);
  // Its timer stops at 0 and when the page is left.
  const countdown = useCountdown();

  const sendCode = async () => {
    if (!isEmailAddress(email)) {
      setOutcome({ tone: "error", text: "请输入有效的邮箱地址" });
      return;
    }
    setSending(true);
    setOutcome(null);
    try {
      await sendUpdateEmailCode(email.trim());
      countdown.start(RESEND_AFTER_SECONDS);
    } catch (error) {
      setOutcome({ tone: "error", text: failureText(error, "发送失败") });
    } finally {
      setSending(false);
    }
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!email.trim()) {
      setOutcome({ tone: "error", text: "请输入新邮箱" });
      return;
    }
    if (!code.trim()) {
      setOutcome({ tone: "error", text: "请输入验证码" });
      return;
    }
    setBusy(true);
    setOutcome(null);
    try {
      await updateEmail(email.trim(), code.trim());
      setEmail("");
      setCode("");
      setOutcome({ tone: "success", text: "邮箱修改成功" });
    } catch (error) {
      setOutcome({ tone: "error", text: failureText(error, "修改失败") });
    } finally {
      setBusy(false);
    }
  };

  const waiting = countdown.seconds > 0;
  return (
    <SettingsSection title="修改绑定邮箱" description="更换当前账号绑定的邮箱地址">
      <form className="flex flex-col gap-4" onSubmit={(event) => void submit(event)}>
        <div className="flex flex-col gap-2">
          <Label htmlFor="settings-email">新邮箱地址</Label>
          <Input id="settings-email" type="email" autoComplete="email" value={email} onChange={(event) => setEmail(event.target.value)} />
        </div>
        <div className="flex flex-col gap-2">
          <Label htmlFor="settings-email-code">邮箱验证码</Label>
          <div className="flex gap-3">
            <Input
              id="settings-email-code"
              autoComplete="one-time-code"
              maxLength={6}
              value={code}
              onChange={(event) => setCode(event.target.value)}
            />
            <Button variant="outline" className="w-28" disabled={waiting || sending} onClick={() => void sendCode()}>
              {waiting ? `${countdown.seconds}s` : "发送验证码"}
            </Button>
          </div>
        </div>
        {outcome && <FormMessage tone={outcome.tone}>{outcome.text}</FormMessage>}
        <Button type="submit" className="self-start" disabled={busy || !email || !code}>
          确认修改
        </Button>
      </form>
    </SettingsSection>
  );
}
