import { useCallback, useEffect, useRef } from "react";
import { useNavigate } from "react-router";

const REDIRECT_DELAY_MS = 1500;

/** Leaves for `to` a moment after a success message has been shown, unless the page goes first. */
export function useDelayedRedirect(): (to: string, state?: unknown) => void {
  const navigate = useNavigate();
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => () => clearTimeout(timer.current), []);

  return useCallback(
    (to: string, state?: unknown) => {
      clearTimeout(timer.current);
      timer.current = setTimeout(() => navigate(to, { replace: true, state }), REDIRECT_DELAY_MS);
    },
    [navigate],
  );
}
