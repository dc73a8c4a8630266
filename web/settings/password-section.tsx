import { useState, type FormEvent } from "react";

import { updateUserPwd } from "../lib/cloud/api";
import { Button } from "../ui/button";
import { FormMessage } from "../ui/form-message";
import { PasswordInput } from "./password-input";
import { SettingsSection, type Outcome } from "./settings-section";
import { failureText, passwordProblem, type PasswordChange } from "./settings-rules";

const EMPTY: PasswordChange = { current: "", next: "", confirm: "" };

export function PasswordSection({ name }: { name: string }) {
  const [values, setValues] = useState(EMPTY);
  const [busy, setBusy] = useState(false);
  const [outcome, setOutcome] = useState<Outcome | null>(null);

  const field = (key: keyof PasswordChange) => ({
    value: values[key],
    onChange: (event: { target: { value: string } }) => setValues((current) => ({ ...current, [key]: event.target.value })),
  });

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const problem = passwordProblem(values);
    if (problem) {
      setOutcome({ tone: "error", text: problem });
      return;
    }
    setBusy(true);
    setOutcome(null);
    try {
      await updateUserPwd(values.current, values.next);
      setValues(EMPTY);
      setOutcome({ tone: "success", text: "密码修改成功" });
    } catch (error) {
      setOutcome({ tone: "error", text: failureText(error, "密码修改失败") });
    } finally {
      setBusy(false);
    }
  };

  const incomplete = !values.current || !values.next || !values.confirm;
  return (
    <SettingsSection title="修改密码" description={name ? `当前账号: ${name}` : undefined}>
      <form className="flex flex-col gap-4" onSubmit={(event) => void submit(event)}>
        <PasswordInput id="settings-current-password" label="当前密码" autoComplete="current-password" {...field("current")} />
        <PasswordInput
          id="settings-new-password"
          label="新密码"
          placeholder="请输入新密码（至少6位）"
          autoComplete="new-password"
          {...field("next")}
        />
        <PasswordInput id="settings-confirm-password" label="确认新密码" autoComplete="new-password" {...field("confirm")} />
        {outcome && <FormMessage tone={outcome.tone}>{outcome.text}</FormMessage>}
        <Button type="submit" className="self-start" disabled={busy || incomplete}>
          {busy ? "提交中..." : "确认修改"}
        </Button>
      </form>
    </SettingsSection>
  );
}
