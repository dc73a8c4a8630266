import { useEffect, useState, type ReactNode } from "react";
import { Navigate } from "react-router";

import { errorText } from "../../lib/error-text";
import { memoryApi } from "../../lib/memory-api";

const ATTEMPTS = 5;
const RETRY_DELAY_MS = 2000;

type Decision = "loading" | "done" | "needed";

/** Reads the stored profile's subject; missing or blank means onboarding has not been done. */
function hasSubject(memory: unknown): boolean {
  const profile = (memory as { profile?: { subject?: unknown } } | null | undefined)?.profile;
  return typeof profile?.subject === "string" && profile.subject.trim() !== "";
}

/**
 * Sends users without a shop profile to onboarding. The memory service starts beside the app and
 * may not answer yet, so the check is tried a few times; if it never answers the user is let in
 * rather than kept out of the app by a missing sidecar.
 */
export function OnboardingGuard({ children }: { children?: ReactNode }) {
  const [decision, setDecision] = useState<Decision>("loading");

  useEffect(() => {
    let stopped = false;
    let retryTimer: ReturnType<typeof setTimeout> | undefined;
    const pause = () => new Promise<void>((resolve) => (retryTimer = setTimeout(resolve, RETRY_DELAY_MS)));

    void (async () => {
      for (let attempt = 1; attempt <= ATTEMPTS; attempt++) {
        try {
          const memory = await memoryApi.getGlobalMemory();
          if (!stopped) setDecision(hasSubject(memory) ? "done" : "needed");
          return;
        } catch (error) {
          if (stopped) return;
          console.warn(`[OnboardingGuard] attempt ${attempt}/${ATTEMPTS} failed:`, errorText(error));
          if (attempt < ATTEMPTS) await pause();
          if (stopped) return;
        }
      }
      console.warn(`[OnboardingGuard] memory-mcp unreachable after ${ATTEMPTS} attempts, skipping guard`);
      setDecision("done");
    })();

    return () => {
      stopped = true;
      clearTimeout(retryTimer);
    };
  }, []);

  if (decision === "needed") return <Navigate to="/onboarding/profile" replace />;
  if (decision === "done") return <>{children}</>;
  return (
    <div className="flex h-full w-full items-center justify-center bg-[#F7F5F3]">
      <span className="animate-pulse text-[11px] font-semibold uppercase tracking-[0.3em] text-[#9A8F87]">
        Loading profile …
      </span>
    </div>
  );
}
