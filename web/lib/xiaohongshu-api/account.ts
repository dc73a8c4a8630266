// The service's link to the user's platform account, through the browser-automation service and
// its browser extension. The status reads never reject: a service that cannot be asked counts as
// not connected.
import { DEV_SERVER_PREFIX, localServiceUrl } from "../local-service-url";
import { routedFetch } from "../routed-fetch";
import { type Envelope, codeOk, eitherOk, fieldsOf } from "./envelope";
import { mcpRequest } from "./request";

export interface DaemonStatus {
  running: boolean;
  pluginConnected: boolean;
  ready: boolean;
  message: string;
}

const notReady = (message: string): DaemonStatus => ({ running: false, pluginConnected: false, ready: false, message });

export async function getDaemonStatus(): Promise<DaemonStatus> {
  let envelope: Envelope;
  try {
    envelope = await mcpRequest<Envelope>({ url: "/v1/daemon/status" });
  } catch {
    return notReady("无法连接服务");
  }
  if (!codeOk(envelope) || !envelope.data) return notReady(envelope.message || "获取状态失败");
  const data = fieldsOf(envelope);
  const running = Boolean(data.running);
  const pluginConnected = Boolean(data.extensionConnected ?? data.pluginConnected);
  const ready = running && pluginConnected;
  const message = ready
    ? "就绪"
    : running
      ? "Chrome 插件未连接，请安装并启用 quorvel-browser 插件"
      : "quorvel-browser 服务未运行，请先启动";
  return { running, pluginConnected, ready, message };
}

/** Opens the platform's login page in the connected browser; code 0 means it opened. */
export function openLoginWindow(): Promise<Envelope> {
  return mcpRequest<Envelope>({ url: "/v1/login/open" });
}

export async function getLoginStatus(): Promise<{ isLoggedIn: boolean }> {
  try {
    const envelope = await mcpRequest<Envelope>({ url: "/v1/login/status" });
    return { isLoggedIn: Boolean(fieldsOf(envelope).isLoggedIn) };
  } catch {
    return { isLoggedIn: false };
  }
}

export async function logoutXhs(): Promise<{ success: boolean; message: string }> {
  const envelope = await mcpRequest<Envelope>({ url: "/v1/logout" });
  return { success: eitherOk(envelope), message: envelope.message || "已断开连接" };
}

export type AccountInfo = Record<string, unknown>;

export async function getAccountInfo(signal?: AbortSignal): Promise<AccountInfo | null> {
  try {
    const response = await routedFetch(localServiceUrl("/v1/account/info"), signal ? { signal } : {});
    if (!response.ok) return null;
    const envelope = (await response.json()) as Envelope<AccountInfo>;
    return codeOk(envelope) && envelope.data ? envelope.data : null;
  } catch {
    return null;
  }
}

// Only meaningful in a plain browser during development, where the development server forwards
// this prefix to the service.
export async function checkLoginStatus(): Promise<boolean> {
  try {
    return (await routedFetch(`${DEV_SERVER_PREFIX}/v1/login/status`)).ok;
  } catch {
    return false;
  }
}
