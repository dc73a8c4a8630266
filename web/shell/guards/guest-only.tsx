import type { ReactNode } from "react";
import { Navigate } from "react-router";

import { useUserStore } from "../../lib/stores/user-store";

/** The sign-in pages are for visitors; a signed-in user goes home. */
export function GuestOnly({ children }: { children?: ReactNode }) {
  const token = useUserStore((state) => state.token);
  if (token) return <Navigate to="/" replace />;
  return <>{children}</>;
}
