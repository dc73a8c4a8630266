import { useState, type FormEvent } from "react";

import { resetPassword } from "../lib/cloud/api";
import { AuthLayout } from "./auth-layout";
import { EmailCodeFields } from "./email-code-fields";
import { answerMessage } from "./failure-text";
import { FormSubmit } from "./form-submit";
import { InputField } from "./input-field";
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
        <EmailCodeFields
          emailId="reset-email"
          codeId="reset-code"
          email={email}
          code={code}
          onEmailChange={setEmail}
          onCodeChange={setCode}
          sender={codeSender}
          onMessage={setMessage}
          required
        />
        <InputField
          id="reset-new-password"
          label="新密码"
          type="password"
          autoComplete="new-password"
          placeholder="请输入新密码"
          required
          value={newPassword}
          onChange={(event) => setNewPassword(event.target.value)}
        />
        <InputField
          id="reset-confirm-password"
          label="确认密码"
          type="password"
          autoComplete="new-password"
          placeholder="再次输入新密码"
          required
          value={confirmPassword}
          onChange={(event) => setConfirmPassword(event.target.value)}
        />

        <FormSubmit error={message} success={success} busy={busy} label="重置密码" busyLabel="重置中..." />
      </form>
    </AuthLayout>
  );
}
