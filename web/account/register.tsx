import { useState, type ChangeEvent, type FormEvent } from "react";

import { emailRegister } from "../lib/cloud/api";
import { Input } from "../ui/input";
import { Spinner } from "../ui/spinner";
import { AuthLayout } from "./auth-layout";
import { answerMessage, errorMessage } from "./failure-text";
import { FormField } from "./form-field";
import { FormSubmit } from "./form-submit";
import { InputField } from "./input-field";
import { registerErrors, registerFieldError, type RegisterErrors, type RegisterField, type RegisterValues } from "./register-rules";
import { SendCodeButton } from "./send-code-button";
import { TextLink } from "./text-link";
import { useDelayedRedirect } from "./use-delayed-redirect";
import { useEmailCode } from "./use-email-code";
import { useInviteCheck, type InviteState } from "./use-invite-check";

const empty: RegisterValues = { email: "", code: "", inviteCode: "", userName: "", password: "", confirmPassword: "" };

const INVITE_REFUSED = "邀请码无效，请检查后重试";

const inviteTone: Record<InviteState, "default" | "success" | "danger"> = {
  idle: "default",
  checking: "default",
  valid: "success",
  invalid: "danger",
};

export function Register() {
  const [values, setValues] = useState<RegisterValues>(empty);
  const [errors, setErrors] = useState<RegisterErrors>({});
  const [formError, setFormError] = useState("");
  const [success, setSuccess] = useState("");
  const [busy, setBusy] = useState(false);
  const invite = useInviteCheck(values.inviteCode);
  const codeSender = useEmailCode("register");
  const redirect = useDelayedRedirect();

  const change = (field: RegisterField, value: string) => {
    setValues((current) => ({ ...current, [field]: value }));
    setErrors((current) => ({ ...current, [field]: undefined }));
    // Said of the code that was there; a new one is checked afresh.
    if (field === "inviteCode") setFormError((current) => (current === INVITE_REFUSED ? "" : current));
  };

  const check = (field: RegisterField) => setErrors((current) => ({ ...current, [field]: registerFieldError(field, values) || undefined }));

  const sendCode = async () => {
    const emailError = registerFieldError("email", values);
    if (emailError) {
      setErrors((current) => ({ ...current, email: emailError }));
      return;
    }
    setFormError("");
    const failure = await codeSender.send(values.email);
    if (failure) setFormError(failure);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setFormError("");
    setSuccess("");
    const found = registerErrors(values);
    setErrors(found);
    if (Object.keys(found).length > 0) return;
    if (invite.state === "invalid") {
      setFormError(INVITE_REFUSED);
      return;
    }
    setBusy(true);
    const userName = values.userName.trim();
    try {
      await emailRegister({
        email: values.email,
        code: values.code,
        userName,
        password: values.password,
        confirmPassword: values.confirmPassword,
        inviteCode: values.inviteCode.trim().toUpperCase(),
      });
      // The button stays disabled until the sign-in page opens with the new name filled in.
      setSuccess("注册成功！正在跳转登录页...");
      redirect("/login", { username: userName });
    } catch (error) {
      setFormError(answerMessage(error) ?? errorMessage(error) ?? "注册失败，请稍后重试");
      setBusy(false);
    }
  };

  const inputProps = (name: RegisterField) => ({
    id: `register-${name}`,
    value: values[name],
    onChange: (event: ChangeEvent<HTMLInputElement>) => change(name, event.target.value),
    onBlur: () => check(name),
    "aria-invalid": errors[name] ? true : undefined,
  });
  const field = (name: RegisterField, label: string) => ({ ...inputProps(name), label, error: errors[name] });

  return (
    <AuthLayout
      tagline="一站式管理您的电商业务，让 AI 帮您处理繁琐的日常运营工作。"
      title="创建新账号"
      subtitle="使用邮箱注册您的账号"
      footer={
        <>
          已有账号？<TextLink to="/login">去登录</TextLink>
        </>
      }
    >
      {/* The rules below judge every field; the browser's own checks would only repeat them. */}
      <form className="flex flex-col gap-4" noValidate onSubmit={submit}>
        <InputField {...field("email", "邮箱")} type="email" autoComplete="email" placeholder="请输入您的邮箱" />

        <InputField
          {...field("code", "邮箱验证码")}
          autoComplete="one-time-code"
          placeholder="输入邮箱验证码"
          maxLength={6}
          action={<SendCodeButton sender={codeSender} onClick={() => void sendCode()} />}
        />

        <FormField
          id="register-inviteCode"
          label="邀请码"
          error={errors.inviteCode}
          note={
            invite.note && (
              <p className={invite.state === "valid" ? "text-xs text-success" : "text-xs text-danger"}>{invite.note}</p>
            )
          }
        >
          <div className="relative">
            <Input
              {...inputProps("inviteCode")}
              onChange={(event) => change("inviteCode", event.target.value.toUpperCase())}
              autoComplete="off"
              placeholder="请输入 8 位邀请码"
              maxLength={8}
              tone={errors.inviteCode ? "danger" : inviteTone[invite.state]}
              className="pr-10 uppercase"
            />
            {invite.state === "checking" && <Spinner className="absolute right-3 top-1/2 -translate-y-1/2" />}
          </div>
        </FormField>

        <InputField {...field("userName", "账号")} autoComplete="username" placeholder="2-20 个字符" maxLength={20} />

        <div className="grid grid-cols-2 gap-3">
          <InputField {...field("password", "密码")} type="password" autoComplete="new-password" placeholder="5-20 位" maxLength={20} />
          <InputField {...field("confirmPassword", "确认密码")} type="password" autoComplete="new-password" placeholder="再次输入" maxLength={20} />
        </div>

        <FormSubmit error={formError} success={success} busy={busy} label="立即注册" busyLabel="注册中..." />
      </form>
    </AuthLayout>
  );
}
