import { useEffect, useState } from "react";

import { validateInviteCode } from "../lib/cloud/api";

export type InviteState = "idle" | "checking" | "valid" | "invalid";

export interface InviteCheck {
  state: InviteState;
  note: string;
}

const CHECK_DELAY_MS = 500;
const INVITE_CODE_LENGTH = 8;
const idle: InviteCheck = { state: "idle", note: "" };

/** Asks the service about an invite code once the user has stopped typing a full-length one. */
export function useInviteCheck(code: string): InviteCheck {
  const [check, setCheck] = useState<InviteCheck>(idle);

  useEffect(() => {
    // Whatever was said about the previous code no longer holds.
    setCheck(idle);
    const trimmed = code.trim();
    if (trimmed.length !== INVITE_CODE_LENGTH) return;

    let current = true;
    const timer = setTimeout(() => {
      setCheck({ state: "checking", note: "" });
      validateInviteCode(trimmed.toUpperCase()).then(
        (answer) => {
          if (!current) return;
          const verdict = answer.data ?? answer;
          setCheck(
            verdict.valid === true
              ? { state: "valid", note: "邀请码有效" }
              : { state: "invalid", note: verdict.message || "邀请码无效或已使用" },
          );
        },
        () => current && setCheck({ state: "invalid", note: "邀请码验证失败，请稍后重试" }),
      );
    }, CHECK_DELAY_MS);

    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [code]);

  return check;
}
