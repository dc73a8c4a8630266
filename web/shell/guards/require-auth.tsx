import { useEffect, type ReactNode } from "react";
import { Navigate } from "react-router";

import { useUserStore } from "../../lib/stores/user-store";

/** Lets signed-in users through and fetches their account details when only the token survived. */
export function RequireAuth({ children }: { children?: ReactNode }) {
  const token = useUserStore((state) => state.token);
  const name = useUserStore((state) => state.name);
  const getInfoAction = useUserStore((state) => state.getInfoAction);

  useEffect(() => {
    // A failure is the store's to handle (a 401 signs out, which this guard then follows);
    // catching it here only keeps it from surfacing as an unhandled rejection.
    if (token && !name) getInfoAction().catch(() => {});
  }, [token, name, getInfoAction]);

  if (!token) return <Navigate to="/login" replace />;
  return <>{children}</>;
}
