import { useState, type FormEvent } from "react";

import { resetPassword } from "../lib/cloud/api";
import { Button } from "../ui/button";
import { FormMessage } from "../ui/form-message";
import { Input } from "../ui/input";
import { AuthLayout } from "./auth-layout";
import { answerMessage } from "./failure-text";
import { FormField } from "./form-field";
import { SendCodeButton } from "./send-code-button";
import { TextLink } from "./text-link";
import { useDelayedRedirect } from "./use-delayed-redirect";
import { useEmailCode } from "./use-email-code";

export function ResetPassword() {
  const [email, setEmail] = useState("");
  const [code, setCode] = useState("");
  const [newPassword, setNewPassword] = useState("");
  const [confirmPassword, setConfirmPassword] = useState("");
  const [message, setMessage] = useState("");
  const [success, setSuccess] = useState("");
  const [busy, setBusy] = useState(false);
  const codeSender = useEmailCode("reset");
  const redirect = useDelayedRedirect();

  const sendCode = async () => {
    if (!email.trim()) {
      setMessage("请输入邮箱地址");
      return;
    }
    setMessage("");
    const failure = await codeSender.send(email);
    if (failure) setMessage(failure);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setMessage("");
    // No length rule here: the service decides what a new password may be.
    if (newPassword !== confirmPassword) {
      setMessage("两次输入的密码不一致");
      return;
    }
    setBusy(true);
    try {
      await resetPassword({ email, code, newPassword, confirmPassword });
      setSuccess("密码重置成功！正在跳转登录页...");
      redirect("/login");
    } catch (error) {
      setMessage(answerMessage(error) ?? "重置密码失败");
      setBusy(false);
    }
  };

  return (
    <AuthLayout
      tagline="重置密码后即可继续使用您的账号"
      title="重置密码"
      subtitle="通过邮箱验证码重置您的密码"
      footer={
        <>
          想起密码了？<TextLink to="/login">返回登录</TextLink>
        </>
      }
    >
      <form className="flex flex-col gap-4" onSubmit={submit}>
        <FormField id="reset-email" label="邮箱">
          <Input
            id="reset-email"
            type="email"
            autoComplete="email"
            placeholder="请输入您的邮箱..."
            required
            value={email}
            onChange={(event) => setEmail(event.target.value)}
          />
        </FormField>
        <FormField id="reset-code" label="验证码">
          <div className="flex gap-3">
            <Input
              id="reset-code"
              autoComplete="one-time-code"
              placeholder="输入邮箱验证码"
              maxLength={6}
              required
              value={code}
              onChange={(event) => setCode(event.target.value)}
            />
            <SendCodeButton sender={codeSender} onClick={() => void sendCode()} />
          </div>
        </FormField>
        <FormField id="reset-new-password" label="新密码">
          <Input
            id="reset-new-password"
            type="password"
            autoComplete="new-password"
            placeholder="请输入新密码"
            required
            value={newPassword}
            onChange={(event) => setNewPassword(event.target.value)}
          />
        </FormField>
        <FormField id="reset-confirm-password" label="确认密码">
          <Input
            id="reset-confirm-password"
            type="password"
            autoComplete="new-password"
            placeholder="再次输入新密码"
            required
            value={confirmPassword}
            onChange={(event) => setConfirmPassword(event.target.value)}
          />
        </FormField>

        {message && <FormMessage>{message}</FormMessage>}
        {success && <FormMessage tone="success">{success}</FormMessage>}

        <Button type="submit" size="lg" className="w-full" disabled={busy}>
          {busy ? "重置中..." : "重置密码"}
        </Button>
      </form>
    </AuthLayout>
  );
}
