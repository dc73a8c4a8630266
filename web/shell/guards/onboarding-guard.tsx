import { useEffect, useState, type ReactNode } from "react";
import { Navigate } from "react-router";

import { errorText } from "../../lib/error-text";
import { memoryApi } from "../../lib/memory-api";
import { timeLimit, type TimeLimit } from "../../lib/time-limit";

const ATTEMPTS = 5;
// Each try has a slot of this length: the next try starts when the slot ends.
const SLOT_MS = 2000;
const TIMED_OUT = Symbol("timed out");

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
 *
 * A try that fails at once waits out the rest of its slot; one that is still pending when its slot
 * ends is aborted and counts as failed. A port can take the connection and never answer (a hung
 * listener, or a stale one the app has not reclaimed yet) and the web view gives such a request no
 * time limit, so without the slot one try could keep the user on the loading box for minutes.
 * With it the guard decides within ATTEMPTS × SLOT_MS whatever the port does.
 */
export function OnboardingGuard({ children }: { children?: ReactNode }) {
  const [decision, setDecision] = useState<Decision>("loading");

  useEffect(() => {
    let stopped = false;
    let slot: TimeLimit | undefined;

    void (async () => {
      for (let attempt = 1; attempt <= ATTEMPTS; attempt++) {
        const current = timeLimit(SLOT_MS);
        slot = current;
        const slotOver = new Promise<typeof TIMED_OUT>((resolve) =>
          current.signal.addEventListener("abort", () => resolve(TIMED_OUT), { once: true }),
        );
        try {
          const asked = memoryApi.getGlobalMemory({ signal: current.signal });
          // Once the slot is over, how the request ends is of no interest.
          asked.catch(() => {});
          const memory = await Promise.race([asked, slotOver]);
          if (memory === TIMED_OUT) throw new Error(`no answer within ${SLOT_MS} ms`);
          current.clear();
          if (!stopped) setDecision(hasSubject(memory) ? "done" : "needed");
          return;
        } catch (error) {
          if (stopped) return;
          console.warn(`[OnboardingGuard] attempt ${attempt}/${ATTEMPTS} failed:`, errorText(error));
          if (attempt < ATTEMPTS) await slotOver;
          current.clear();
          if (stopped) return;
        }
      }
      console.warn(`[OnboardingGuard] memory-mcp unreachable after ${ATTEMPTS} attempts, skipping guard`);
      setDecision("done");
    })();

    return () => {
      stopped = true;
      // Also aborts the request in flight.
      slot?.abort();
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
