// Account security and the app's own preferences.
import { useUserStore } from "../lib/stores/user-store";
import { AutostartSection } from "./autostart-section";
import { EmailSection } from "./email-section";
import { PasswordSection } from "./password-section";

export function Settings() {
  const name = useUserStore((state) => state.name);
  return (
    <div className="h-full overflow-y-auto">
      <div className="mx-auto flex max-w-2xl flex-col gap-6 px-6 py-8">
        <header className="flex flex-col gap-1">
          <h1 className="text-2xl font-semibold">设置</h1>
          <p className="text-sm text-muted-foreground">管理账户安全和应用偏好</p>
        </header>
        <PasswordSection name={name} />
        <EmailSection />
        <AutostartSection />
      </div>
    </div>
  );
}
