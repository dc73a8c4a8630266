import { useCallback } from "react";

import { useUserStore } from "../lib/stores/user-store";
import { MainLayout } from "./main-layout/main-layout";

export function MainLayoutRoute() {
  const name = useUserStore((state) => state.name);
  const logOutAction = useUserStore((state) => state.logOutAction);
  const onLogout = useCallback(async () => {
    await logOutAction();
  }, [logOutAction]);
  return <MainLayout userId={name || "用户"} onLogout={onLogout} />;
}
