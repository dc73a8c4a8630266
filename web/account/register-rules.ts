// The registration form's rules: each field judged on its own when it loses focus, all of them
// together on submit. Emptiness is judged after trimming.

export type RegisterField = "email" | "code" | "inviteCode" | "userName" | "password" | "confirmPassword";

export type RegisterValues = Record<RegisterField, string>;

export type RegisterErrors = Partial<Record<RegisterField, string>>;

export const REGISTER_FIELDS: readonly RegisterField[] = ["email", "code", "inviteCode", "userName", "password", "confirmPassword"];

// user@example.com, with no white space and no further "@" in any part.
export const EMAIL_FORM = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

function lengthWithin(text: string, min: number, max: number): boolean {
  const length = text.trim().length;
  return length >= min && length <= max;
}

/** The message for `field`, or "" when it is acceptable. */
export function registerFieldError(field: RegisterField, values: RegisterValues): string {
  const value = values[field];
  const blank = value.trim() === "";
  switch (field) {
    case "email":
      if (blank) return "请输入邮箱地址";
      return EMAIL_FORM.test(value) ? "" : "请输入有效的邮箱地址";
    case "code":
      return blank ? "请输入邮箱验证码" : "";
    case "inviteCode":
      if (blank) return "请输入邀请码";
      return value.trim().length === 8 ? "" : "邀请码为 8 位字符";
    case "userName":
      if (blank) return "请输入用户名";
      return lengthWithin(value, 2, 20) ? "" : "用户名长度为 2-20 个字符";
    case "password":
      if (blank) return "请输入密码";
      return lengthWithin(value, 5, 20) ? "" : "密码长度为 5-20 个字符";
    case "confirmPassword":
      if (blank) return "请确认密码";
      // The confirmation is trimmed and the password is not, so a password that ends in a
      // blank can never be confirmed.
      return value.trim() === values.password ? "" : "两次输入的密码不一致";
  }
}

export function registerErrors(values: RegisterValues): RegisterErrors {
  const errors: RegisterErrors = {};
  for (const field of REGISTER_FIELDS) {
    const message = registerFieldError(field, values);
    if (message) errors[field] = message;
  }
  return errors;
}
