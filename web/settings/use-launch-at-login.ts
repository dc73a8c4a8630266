import { useCallback, useEffect, useState } from "react";

import { autostart, isDesktopShell } from "../lib/shell";

export interface LaunchAtLogin {
  /** Whether the shell lets the switch be used at all. */
  available: boolean;
  enabled: boolean;
  switching: boolean;
  toggle: () => Promise<void>;
}

// What the shell answers to "is it enabled?"; a failed question changes nothing.
async function readEnabled(): Promise<boolean | undefined> {
  try {
    return await autostart.isEnabled();
  } catch {
    return undefined;
  }
}

/**
 * Launch at login as the shell has it. After every switch the shell is asked again, so that the
 * switch shows what is in force (a failed enable leaves it off) rather than what was asked for.
 */
export function useLaunchAtLogin(): LaunchAtLogin {
  const available = isDesktopShell();
  const [enabled, setEnabled] = useState(false);
  const [switching, setSwitching] = useState(false);

  useEffect(() => {
    if (!available) return;
    let live = true;
    void readEnabled().then((answer) => {
      if (live && answer !== undefined) setEnabled(answer);
    });
    return () => {
      live = false;
    };
  }, [available]);

  const toggle = useCallback(async () => {
    if (!available) return;
    setSwitching(true);
    try {
      await (enabled ? autostart.disable() : autostart.enable());
    } catch {
      // Whatever the shell did, its answer below is what the switch shows.
    }
    const answer = await readEnabled();
    if (answer !== undefined) setEnabled(answer);
    setSwitching(false);
  }, [available, enabled]);

  return { available, enabled, switching, toggle };
}
