import { cva } from "class-variance-authority";
import { RefreshCw } from "lucide-react";
import { useState, type FormEvent } from "react";
import { useLocation } from "react-router";

import { useUserStore } from "../lib/stores/user-store";
import { AuthLayout } from "./auth-layout";
import { EmailCodeFields } from "./email-code-fields";
import { answerMessage, answerMsg, errorMessage, rejectionText } from "./failure-text";
import { FormSubmit } from "./form-submit";
import { InputField } from "./input-field";
import { TextLink } from "./text-link";
import { useCaptcha } from "./use-captcha";
import { useEmailCode } from "./use-email-code";

type Mode = "password" | "email";

const modes: { mode: Mode; label: string }[] = [
  { mode: "password", label: "账号密码" },
  { mode: "email", label: "邮箱登录" },
];

const tabVariants = cva("flex-1 cursor-pointer rounded-md px-3 py-1.5 text-sm font-medium transition-colors", {
  variants: {
    selected: {
      true: "bg-card text-foreground shadow-sm",
      false: "text-muted-foreground hover:text-foreground",
    },
  },
});

function loginFailureText(error: unknown): string {
  return (
    answerMessage(error) ?? answerMsg(error) ?? errorMessage(error) ?? rejectionText(error) ?? "登录失败，请检查网络连接"
  );
}

/** The name registration hands over in the navigation state, so the new user only types the password. */
function registeredName(state: unknown): string {
  const name = (state as { username?: unknown } | null)?.username;
  return typeof name === "string" ? name : "";
}

export interface LoginProps {
  /** Called once signed in; the route that shows the page does its own navigation. */
  onLoginSuccess?: () => void;
}

export function Login({ onLoginSuccess }: LoginProps) {
  const location = useLocation();
  const loginAction = useUserStore((state) => state.loginAction);
  const emailLoginAction = useUserStore((state) => state.emailLoginAction);

  const [mode, setMode] = useState<Mode>("password");
  const [userName, setUserName] = useState(() => registeredName(location.state));
  const [password, setPassword] = useState("");
  const [captchaText, setCaptchaText] = useState("");
  const [email, setEmail] = useState("");
  const [emailCode, setEmailCode] = useState("");
  const [message, setMessage] = useState("");
  const [busy, setBusy] = useState(false);
  const captcha = useCaptcha(mode === "password");
  const codeSender = useEmailCode("login");

  const switchMode = (next: Mode) => {
    if (next === mode) return;
    setMode(next);
    setMessage("");
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setMessage("");
    setBusy(true);
    try {
      if (mode === "password") {
        await loginAction({ userName, password, code: captchaText, uuid: captcha.uuid });
      } else {
        await emailLoginAction({ email, code: emailCode });
      }
      // Busy until the route leaves the page.
      onLoginSuccess?.();
    } catch (error) {
      const text = loginFailureText(error);
      setMessage(text);
      // The text only: the error object of a failed request holds the request, password included.
      console.error("[Login] 登录失败:", text);
      if (mode === "password") {
        setCaptchaText("");
        captcha.refresh();
      }
      setBusy(false);
    }
  };

  return (
    <AuthLayout
      tagline="登录以继续管理您的业务，让 AI 提升您的运营效率。"
      title="欢迎回来"
      subtitle={mode === "password" ? "请输入您的账号和密码以登录" : "请输入您的邮箱和验证码以登录"}
      footer={
        <>
          还没有账号？<TextLink to="/register">免费注册</TextLink>
        </>
      }
    >
      <div role="tablist" className="mb-6 flex gap-1 rounded-lg bg-muted p-1">
        {modes.map(({ mode: tab, label }) => (
          <button
            key={tab}
            type="button"
            role="tab"
            aria-selected={mode === tab}
            className={tabVariants({ selected: mode === tab })}
            onClick={() => switchMode(tab)}
          >
            {label}
          </button>
        ))}
      </div>

      {/* Only password mode asks the browser to hold back a form with an empty field. */}
      <form className="flex flex-col gap-4" noValidate={mode === "email"} onSubmit={submit}>
        {mode === "password" ? (
          <>
            <InputField
              id="login-username"
              label="账号"
              autoComplete="username"
              placeholder="请输入您的账号..."
              required
              value={userName}
              onChange={(event) => setUserName(event.target.value)}
            />
            <InputField
              id="login-password"
              label="密码"
              aside={
                <TextLink to="/reset-password" className="text-xs">
                  忘记密码?
                </TextLink>
              }
              type="password"
              autoComplete="current-password"
              placeholder="••••••••"
              required
              value={password}
              onChange={(event) => setPassword(event.target.value)}
            />
            <InputField
              id="login-captcha"
              label="验证码"
              autoComplete="off"
              placeholder="输入验证码"
              maxLength={5}
              required
              value={captchaText}
              onChange={(event) => setCaptchaText(event.target.value)}
              action={
                <button
                  type="button"
                  title="点击刷新验证码"
                  aria-label="刷新"
                  className="flex h-10 w-28 shrink-0 cursor-pointer items-center justify-center overflow-hidden rounded-md border bg-muted"
                  onClick={captcha.refresh}
                >
                  {captcha.image ? (
                    <img src={captcha.image} alt="验证码" className="h-full w-full object-cover" />
                  ) : (
                    <RefreshCw className="size-4 text-muted-foreground" aria-hidden />
                  )}
                </button>
              }
            />
          </>
        ) : (
          <EmailCodeFields
            emailId="login-email"
            codeId="login-email-code"
            email={email}
            code={emailCode}
            onEmailChange={setEmail}
            onCodeChange={setEmailCode}
            sender={codeSender}
            onMessage={setMessage}
          />
        )}

        <FormSubmit error={message} busy={busy} label="立即登录" busyLabel="登录中..." />
      </form>
    </AuthLayout>
  );
}
