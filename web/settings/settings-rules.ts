// The checks the settings forms make before asking the cloud, and what a failed answer says.
import { answerMsg, errorMessage } from "../account";
import { EMAIL_FORM } from "../account";

export interface PasswordChange {
  current: string;
  next: string;
  confirm: string;
}

export const MIN_PASSWORD_LENGTH = 6;

/** What is wrong with the change, in the order the user is told; null when it may be sent. */
export function passwordProblem({ current, next, confirm }: PasswordChange): string | null {
  if (next.length < MIN_PASSWORD_LENGTH) return "新密码长度不能少于6位";
  if (confirm !== next) return "两次输入的新密码不一致";
  if (next === current) return "新密码不能与旧密码相同";
  return null;
}

export function isEmailAddress(text: string): boolean {
  return EMAIL_FORM.test(text.trim());
}

/** The answer's `msg`, else the error's message, else `fallback`. */
export function failureText(error: unknown, fallback: string): string {
  return answerMsg(error) ?? errorMessage(error) ?? fallback;
}
