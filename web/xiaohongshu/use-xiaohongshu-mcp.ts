// The Xiaohongshu data service as one component sees it: whether the sidecar runs, its log lines,
// starting and stopping it, and connecting the user's platform account through the browser
// extension. Every component that calls the hook gets its own state, listeners and polling.
import { useCallback, useEffect, useRef, useState } from "react";

import { invoke, isDesktopShell, listen, type Unlisten } from "../lib/shell";
import { checkLoginStatus, getDaemonStatus, getLoginStatus, openLoginWindow } from "../lib/xiaohongshu-api/account";

export interface McpStatus {
  running: boolean;
  port: number;
  url: string;
}

const SERVICE_PORT = 18060;
const STOPPED: McpStatus = { running: false, port: SERVICE_PORT, url: `http://localhost:${SERVICE_PORT}/mcp` };
const MAX_LOG_LINES = 100;
// Late events must not undo what the user just did: a start report right after a stop, or a
// termination report right after a start.
const GRACE_MS = 5000;
const STATUS_RETRY_MS = 2000;
const STATUS_RETRIES = 3;
const LOGIN_POLL_MS = 3000;
const LOGIN_MAX_POLLS = 100;

export const LOGIN_TIMEOUT_TEXT = "连接小红书账号超时，请重试";
const DEV_SERVICE_HINT = "本地 MCP 服务未运行，请在终端中手动启动小红书数据服务（端口 18060）";

const errorText = (error: unknown) => String(error);

export function useXiaohongshuMcp() {
  const [status, setStatus] = useState<McpStatus>(STOPPED);
  const [logs, setLogs] = useState<string[]>([]);
  const [error, setError] = useState<string | null>(null);
  const [isLoggingIn, setIsLoggingIn] = useState(false);
  const [isStopping, setIsStopping] = useState(false);
  const [startEpoch, setStartEpoch] = useState(0);

  const startGraceUntil = useRef(0);
  const stopGraceUntil = useRef(0);
  const stopCount = useRef(0);
  // Counts what told the status since mount (a start, a stop, a termination). A status read sent
  // before one of them and answered after it is out of date and is dropped.
  const statusTold = useRef(0);
  const tellStatus = useCallback((next: McpStatus | ((current: McpStatus) => McpStatus)) => {
    statusTold.current += 1;
    setStatus(next);
  }, []);
  // The running login polling; a poll that answers after it was replaced or stopped is ignored.
  const loginPolling = useRef<ReturnType<typeof setInterval> | null>(null);

  const appendLog = useCallback((line: string) => {
    setLogs((lines) => [...lines, line].slice(-MAX_LOG_LINES));
  }, []);

  const stopLoginPolling = useCallback(() => {
    if (loginPolling.current !== null) clearInterval(loginPolling.current);
    loginPolling.current = null;
  }, []);

  const acceptStart = useCallback((started: McpStatus) => {
    startGraceUntil.current = Date.now() + GRACE_MS;
    tellStatus(started);
    setStartEpoch((epoch) => epoch + 1);
    setError(null);
  }, [tellStatus]);

  useEffect(() => {
    if (!isDesktopShell()) return;
    let disposed = false;
    let retryTimer: ReturnType<typeof setTimeout> | undefined;
    const unlisteners: Unlisten[] = [];

    const handlers: Record<string, (payload: unknown) => void> = {
      "mcp-started": (payload) => {
        if (Date.now() < stopGraceUntil.current) {
          console.log("[useXiaohongshuMcp] Ignored stale mcp-started event (grace period after stop)");
          return;
        }
        acceptStart(payload as McpStatus);
      },
      "mcp-log": (payload) => appendLog(String(payload)),
      "mcp-terminated": () => {
        if (Date.now() < startGraceUntil.current) {
          console.log("[useXiaohongshuMcp] Ignored stale mcp-terminated event (grace period after start)");
          return;
        }
        tellStatus((current) => ({ ...current, running: false }));
      },
      "mcp-error": (payload) => setError(String(payload)),
      "login-completed": () => {
        setIsLoggingIn(false);
        stopLoginPolling();
      },
    };

    const pollStatus = async (retriesMade: number) => {
      let running = false;
      const toldBefore = statusTold.current;
      try {
        const current = await invoke<McpStatus>("get_mcp_status");
        if (disposed || statusTold.current !== toldBefore) return;
        setStatus(current);
        running = current.running;
      } catch (failure) {
        console.warn("[useXiaohongshuMcp] get_mcp_status failed:", failure);
      }
      if (!disposed && !running && retriesMade < STATUS_RETRIES) {
        retryTimer = setTimeout(() => void pollStatus(retriesMade + 1), STATUS_RETRY_MS);
      }
    };

    void (async () => {
      await Promise.all(
        Object.entries(handlers).map(async ([event, handle]) => {
          try {
            const unlisten = await listen(event, ({ payload }) => handle(payload));
            if (disposed) void unlisten();
            else unlisteners.push(unlisten);
          } catch (failure) {
            console.warn(`[useXiaohongshuMcp] cannot listen for ${event}:`, failure);
          }
        }),
      );
      if (!disposed) await pollStatus(0);
    })();

    return () => {
      disposed = true;
      clearTimeout(retryTimer);
      stopLoginPolling();
      for (const unlisten of unlisteners.splice(0)) void unlisten();
    };
  }, [acceptStart, appendLog, stopLoginPolling, tellStatus]);

  const startMcp = useCallback(async (): Promise<boolean> => {
    if (!isDesktopShell()) {
      if (await checkLoginStatus()) {
        setStatus({ ...STOPPED, running: true });
        appendLog("[Dev] Connected to local MCP service");
        setError(null);
        return true;
      }
      setError(DEV_SERVICE_HINT);
      appendLog("[Dev] MCP service not running, please start it manually");
      return false;
    }

    stopGraceUntil.current = 0;
    const stopsBefore = stopCount.current;
    try {
      const started = await invoke<McpStatus>("start_xiaohongshu_mcp");
      if (stopCount.current !== stopsBefore) {
        console.log("[startMcp] stop happened during start, discarding result");
        return false;
      }
      acceptStart(started);
      return true;
    } catch (failure) {
      setError(errorText(failure));
      return false;
    }
  }, [acceptStart, appendLog]);

  const stopMcp = useCallback(async (): Promise<void> => {
    setIsStopping(true);
    tellStatus((current) => ({ ...current, running: false }));
    stopGraceUntil.current = Date.now() + GRACE_MS;
    stopCount.current += 1;

    if (!isDesktopShell()) {
      appendLog("[Debug] MCP service stopped (Simulation mode)");
      setIsStopping(false);
      return;
    }
    try {
      await invoke("stop_xiaohongshu_mcp");
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setIsStopping(false);
    }
  }, [appendLog, tellStatus]);

  const pollLogin = useCallback(() => {
    stopLoginPolling();
    let polls = 0;
    const timer = setInterval(async () => {
      polls += 1;
      const last = polls >= LOGIN_MAX_POLLS;
      if (last) clearInterval(timer);
      let loggedIn = false;
      try {
        loggedIn = (await getLoginStatus()).isLoggedIn;
      } catch (failure) {
        console.warn("[MCP] Connection status check failed:", failure);
      }
      if (loginPolling.current !== timer) return;
      if (loggedIn) {
        stopLoginPolling();
        setIsLoggingIn(false);
        appendLog("[MCP] 账号连接成功！");
      } else if (last) {
        // Without a word the button would just stop spinning; say that connecting timed out.
        stopLoginPolling();
        setIsLoggingIn(false);
        setError(LOGIN_TIMEOUT_TEXT);
      }
    }, LOGIN_POLL_MS);
    loginPolling.current = timer;
  }, [appendLog, stopLoginPolling]);

  const openLogin = useCallback(async (): Promise<void> => {
    if (!isDesktopShell()) {
      setIsLoggingIn(true);
      appendLog("[Debug] 模拟连接账号...");
      setTimeout(() => {
        setIsLoggingIn(false);
        appendLog("[Debug] 账号连接成功 (Simulation)");
      }, 2000);
      return;
    }

    setIsLoggingIn(true);
    setError(null);
    try {
      const daemon = await getDaemonStatus();
      if (!daemon.ready) {
        setError(daemon.message);
        setIsLoggingIn(false);
        appendLog(`[MCP] ${daemon.message}`);
        return;
      }
      const opened = await openLoginWindow();
      if (opened.code !== 0) throw new Error("无法打开浏览器连接页");
      if (opened.message) appendLog(String(opened.message));
      pollLogin();
    } catch (failure) {
      setIsLoggingIn(false);
      setError(errorText(failure));
    }
  }, [appendLog, pollLogin]);

  const clearLogs = useCallback(() => setLogs([]), []);

  const addDefenderExclusion = useCallback(async (): Promise<unknown> => {
    if (!isDesktopShell()) return undefined;
    try {
      const result = await invoke("add_defender_exclusion");
      setError(null);
      return result;
    } catch (failure) {
      setError(errorText(failure));
      throw failure;
    }
  }, []);

  return {
    status,
    logs,
    error,
    isLoggingIn,
    isStopping,
    startEpoch,
    startMcp,
    stopMcp,
    openLogin,
    clearLogs,
    addDefenderExclusion,
  };
}
