// The local agent server as the page sees it: started through the shell with the signed-in user's
// token, and watched until its WebSocket answers.
import { useCallback, useEffect, useRef, useState } from "react";

import { getToken } from "../../lib/cloud/auth";
import { errorText } from "../../lib/error-text";
import { invoke, isDesktopShell, listen, type Unlisten } from "../../lib/shell";
import { createTagLogger } from "../../lib/tag-logger";
import { probeWebSocket } from "./websocket-probe";

export interface VeyraStatus {
  running: boolean;
  port: number;
  ws_url?: string;
}

const SERVER_URL = "ws://127.0.0.1:7726";
const STOPPED: VeyraStatus = { running: false, port: 7726, ws_url: SERVER_URL };
const RUNNING: VeyraStatus = { running: true, port: 7726, ws_url: SERVER_URL };

const PROBE_TIMEOUT_MS = 2000;
const MOUNT_PROBE_TIMEOUT_MS = 3000;
const POLL_INTERVAL_MS = 2000;

// In a development tree the server is started by hand from its source folder.
const DEV_START_COMMAND = "cd services/veyra-server && node index.js";

const log = createTagLogger("LocalVeyra");

// A plain browser on the development server; the desktop shell's page is "localhost" too, but it
// has the bridge.
function isDevelopmentBrowser(): boolean {
  return !isDesktopShell() && typeof location !== "undefined" && location.hostname === "localhost";
}

export interface LocalVeyra {
  status: VeyraStatus;
  isLoading: boolean;
  error: string | null;
  wsUrl: string | undefined;
  isRunning: boolean;
  startService(): Promise<void>;
  stopService(): Promise<void>;
  refreshStatus(): Promise<void>;
}

export function useLocalVeyra(): LocalVeyra {
  const [status, setStatus] = useState<VeyraStatus>(STOPPED);
  const [isLoading, setIsLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  // Answers that arrive after the hook is gone change nothing.
  const alive = useRef(true);

  const startService = useCallback(async () => {
    if (isDevelopmentBrowser()) {
      log.info("Dev mode detected, checking for running service...");
      setIsLoading(true);
      const answers = await probeWebSocket(SERVER_URL, PROBE_TIMEOUT_MS);
      if (!alive.current) return;
      if (answers) {
        log.info("Service is running, connecting...");
        setStatus(RUNNING);
        setError(null);
      } else {
        log.info("Service not running. Start it manually:", DEV_START_COMMAND);
        setError(`Veyra 服务未运行。请在终端运行: ${DEV_START_COMMAND}`);
      }
      setIsLoading(false);
      return;
    }
    if (!isDesktopShell()) {
      log.info("Not inside the desktop shell, the local service is not started");
      setIsLoading(false);
      return;
    }

    setIsLoading(true);
    setError(null);
    log.info("Starting local veyra-server...");
    let token: string | null = null;
    try {
      token = getToken();
    } catch (reason) {
      log.warn("Failed to get auth token", reason);
    }
    try {
      const config = token ? { auth_token: token } : {};
      const answer = await invoke<VeyraStatus>("start_veyra_server", { config });
      log.info("Service started:", answer);
      if (!alive.current) return;
      setStatus(answer);
      setError(null);
    } catch (reason) {
      const text = errorText(reason);
      log.error("Failed to start:", text);
      if (alive.current) setError(text);
    } finally {
      if (alive.current) setIsLoading(false);
    }
  }, []);

  const stopService = useCallback(async () => {
    if (!isDesktopShell()) return;
    try {
      await invoke("stop_veyra_server");
      if (alive.current) setStatus((current) => ({ ...current, running: false }));
      log.info("Service stopped");
    } catch (reason) {
      log.error("Failed to stop:", reason);
    }
  }, []);

  const refreshStatus = useCallback(async () => {
    if (!isDesktopShell()) return;
    try {
      const answer = await invoke<VeyraStatus>("get_veyra_status");
      if (alive.current) setStatus(answer);
    } catch (reason) {
      log.error("Failed to get status:", reason);
    }
  }, []);

  useEffect(() => {
    alive.current = true;
    if (isDevelopmentBrowser()) {
      void startService();
      return () => {
        alive.current = false;
      };
    }
    if (!isDesktopShell()) {
      setIsLoading(false);
      return () => {
        alive.current = false;
      };
    }

    let mounted = true;
    // Set once the server is known to answer, by whichever path saw it first; no polling after.
    let settled = false;
    let timer: ReturnType<typeof setInterval> | null = null;
    let unlisten: Unlisten | null = null;

    const stopPolling = () => {
      if (timer !== null) clearInterval(timer);
      timer = null;
    };

    const pollStep = async (): Promise<boolean> => {
      try {
        const answers = await probeWebSocket(SERVER_URL, PROBE_TIMEOUT_MS);
        if (!mounted || settled) return settled;
        if (answers) {
          log.info("WebSocket connection established");
          settled = true;
          setStatus(RUNNING);
          setIsLoading(false);
          stopPolling();
          return true;
        }
        log.info("WebSocket not available, will retry...");
      } catch (reason) {
        log.warn("WebSocket check failed:", reason);
      }
      return false;
    };

    void (async () => {
      try {
        const remove = await listen<VeyraStatus>("veyra-started", (event) => {
          if (!mounted) return;
          log.info("Service started event:", event.payload);
          settled = true;
          setStatus(event.payload);
          setError(null);
          setIsLoading(false);
          stopPolling();
        });
        if (mounted) unlisten = remove;
        else void remove();
      } catch (reason) {
        log.warn("Failed to listen for veyra-started:", reason);
      }
      if (!mounted || settled) return;

      try {
        const current = await invoke<VeyraStatus>("get_veyra_status");
        log.info("Current status on mount:", current);
        if (!mounted || settled) return;
        if (current.running) {
          const answers = await probeWebSocket(current.ws_url ?? SERVER_URL, MOUNT_PROBE_TIMEOUT_MS);
          if (!mounted || settled) return;
          if (answers) {
            log.info("WebSocket verified, service is ready");
            settled = true;
            setStatus(current);
            setIsLoading(false);
            return;
          }
          log.warn("The native side reports the server running, but its WebSocket does not connect");
        }
      } catch (reason) {
        log.warn("Failed to get initial status:", reason);
      }
      if (!mounted || settled) return;

      if (await pollStep()) return;
      if (!mounted || settled) return;
      log.info("Starting WebSocket polling...");
      timer = setInterval(() => void pollStep(), POLL_INTERVAL_MS);
    })();

    return () => {
      mounted = false;
      alive.current = false;
      stopPolling();
      if (unlisten) void unlisten();
    };
  }, [startService]);

  return {
    status,
    isLoading,
    error,
    wsUrl: status.ws_url,
    isRunning: status.running,
    startService,
    stopService,
    refreshStatus,
  };
}
