import type { ReactNode } from "react";

import { Card } from "../ui/card";

/** One card of the settings page: its heading, a line about it, then its controls. */
export function SettingsSection({ title, description, children }: { title: string; description?: ReactNode; children: ReactNode }) {
  return (
    <Card className="flex flex-col gap-4 p-6">
      <div className="flex flex-col gap-1">
        <h2 className="text-base font-semibold">{title}</h2>
        {description && <p className="text-sm text-muted-foreground">{description}</p>}
      </div>
      {children}
    </Card>
  );
}

export interface Outcome {
  tone: "success" | "error";
  text: string;
}
