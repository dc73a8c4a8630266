// Where the app puts a page, for the page benchmarks: the dialog host, the rail's 72 px, then the
// page filling the rest of the window.
import type { ReactNode } from "react";

import { DialogHost } from "../../web/shell/dialog-host";

export function AppFrame({ scrolls = false, children }: { scrolls?: boolean; children: ReactNode }) {
  return (
    <DialogHost>
      <div className="flex h-screen w-screen overflow-hidden">
        <nav className="h-full w-[72px] shrink-0 border-r bg-muted" />
        <main className={`h-full min-w-0 flex-1 ${scrolls ? "overflow-y-auto" : "overflow-hidden"}`}>{children}</main>
      </div>
    </DialogHost>
  );
}
