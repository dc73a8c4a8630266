import { InputField } from "./input-field";
import { SendCodeButton } from "./send-code-button";
import type { EmailCodeSender } from "./use-email-code";

export interface EmailCodeFieldsProps {
  /** The two inputs' ids, unique on the page. */
  emailId: string;
  codeId: string;
  email: string;
  code: string;
  onEmailChange: (email: string) => void;
  onCodeChange: (code: string) => void;
  sender: EmailCodeSender;
  /** Receives the form's message: cleared when a code is asked for, then the failure, if any. */
  onMessage: (message: string) => void;
  /** Whether the browser holds back the form while either field is empty. */
  required?: boolean;
}

/** An address and the code mailed to it, for the pages that sign in or reset a password by e-mail. */
export function EmailCodeFields({
  emailId,
  codeId,
  email,
  code,
  onEmailChange,
  onCodeChange,
  sender,
  onMessage,
  required,
}: EmailCodeFieldsProps) {
  const sendCode = async () => {
    if (!email.trim()) {
      onMessage("请输入邮箱地址");
      return;
    }
    onMessage("");
    const failure = await sender.send(email);
    if (failure) onMessage(failure);
  };

  return (
    <>
      <InputField
        id={emailId}
        label="邮箱"
        type="email"
        autoComplete="email"
        placeholder="请输入您的邮箱..."
        required={required}
        value={email}
        onChange={(event) => onEmailChange(event.target.value)}
      />
      <InputField
        id={codeId}
        label="验证码"
        autoComplete="one-time-code"
        placeholder="输入邮箱验证码"
        maxLength={6}
        required={required}
        value={code}
        onChange={(event) => onCodeChange(event.target.value)}
        action={<SendCodeButton sender={sender} onClick={() => void sendCode()} />}
      />
    </>
  );
}
