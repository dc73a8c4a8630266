import { useCallback, useState } from "react";

import { sendEmailCode, type EmailCodeType } from "../lib/cloud/api";
import { answerMessage } from "./failure-text";
import { useCountdown } from "./use-countdown";

const RESEND_AFTER_SECONDS = 60;

export interface EmailCodeSender {
  /** Seconds until another code may be asked for; 0 when one may be. */
  secondsLeft: number;
  sending: boolean;
  /** Asks for a code; resolves with the failure text, or null once the code is on its way. */
  send: (email: string) => Promise<string | null>;
}

export function useEmailCode(type: EmailCodeType): EmailCodeSender {
  const { seconds, start } = useCountdown();
  const [sending, setSending] = useState(false);

  const send = useCallback(
    async (email: string) => {
      setSending(true);
      try {
        await sendEmailCode(email, type);
        start(RESEND_AFTER_SECONDS);
        return null;
      } catch (error) {
        return answerMessage(error) ?? "发送验证码失败";
      } finally {
        setSending(false);
      }
    },
    [type, start],
  );

  return { secondsLeft: seconds, sending, send };
}
