import { useEffect } from "react";
import { useNavigate } from "react-router";

import { setNavigator } from "../lib/navigation";

/** Hands the router's navigate function to code outside components (the cloud client's sign-out). */
export function NavigatorBridge() {
  const navigate = useNavigate();
  useEffect(() => {
    setNavigator(navigate);
    return () => setNavigator(null);
  }, [navigate]);
  return null;
}
