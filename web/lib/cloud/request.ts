// The one HTTP client for the cloud backend. Answers are judged by the body's `code`, not by the
// HTTP status; a 401 code (or an HTTP 401 outside the shell) signs the user out.
import axios, { type AxiosRequestConfig, type AxiosRequestHeaders, type AxiosResponse } from "axios";
import { buildEnv } from "../build-env";
import { navigateTo } from "../navigation";
import { isDesktopShell } from "../shell";
import { getToken, removeToken } from "./auth";
import { DuplicateSubmitError, guardRepeatSubmit } from "./duplicate-guard";
import { DEFAULT_CLOUD_TIMEOUT_MS, nativeFetchAdapter } from "./native-adapter";

// Every cloud answer: a numeric `code`, a message, and the endpoint's fields (mostly under `data`).
export interface CloudAnswer<T = unknown> {
  code?: number;
  msg?: string;
  message?: string;
  data?: T;
  [field: string]: unknown;
}

// `isToken: false` sends no token; `repeatSubmit: false` skips the duplicate-submit guard. Both
// travel with the request as headers.
export type CloudRequestHeaders = AxiosRequestHeaders & { isToken?: boolean; repeatSubmit?: boolean };

export interface CloudRequestConfig<D = unknown> extends AxiosRequestConfig<D> {
  headers?: CloudRequestHeaders;
}

export const SESSION_EXPIRED_TEXT = "无效的会话，或者会话已过期，请重新登录。";
export const UNKNOWN_SERVER_ERROR = "系统未知错误，请反馈给管理员";

export const cloudClient = axios.create({
  baseURL: buildEnv.cloudApiUrl.replace(/\/+$/, ""),
  timeout: DEFAULT_CLOUD_TIMEOUT_MS,
  headers: { "Content-Type": "application/json;charset=utf-8" },
});

let resetSignedInState: (() => void) | null = null;

// The user store registers how to empty itself; the client does not import the store, which
// imports the client.
export function onSessionExpired(reset: (() => void) | null): void {
  resetSignedInState = reset;
}

function expireSession(): void {
  removeToken();
  localStorage.removeItem("user-storage");
  resetSignedInState?.();
  navigateTo("/login");
}

function isEmptyParam(value: unknown): boolean {
  return value === null || value === undefined || value === "";
}

// key=value pairs each followed by "&"; an object value gives one "key[member]=value" per member.
function encodeQuery(params: Record<string, unknown>): string {
  let query = "";
  for (const [key, value] of Object.entries(params)) {
    if (isEmptyParam(value)) continue;
    if (typeof value === "object") {
      for (const [member, memberValue] of Object.entries(value as Record<string, unknown>)) {
        if (isEmptyParam(memberValue)) continue;
        query += `${encodeURIComponent(`${key}[${member}]`)}=${encodeURIComponent(String(memberValue))}&`;
      }
    } else {
      query += `${encodeURIComponent(key)}=${encodeURIComponent(String(value))}&`;
    }
  }
  return query;
}

function isOff(value: unknown): boolean {
  return value === false || value === "false";
}

// Transport failures are logged by what was asked and what came back, never the whole error:
// an axios error carries the request's headers, the bearer token among them.
export function describeError(error: unknown): string {
  if (axios.isAxiosError(error)) {
    const method = (error.config?.method ?? "get").toUpperCase();
    const status = error.response?.status ?? "-";
    return `${method} ${error.config?.url ?? ""} ${status} ${error.message}`;
  }
  if (error instanceof Error) return error.message;
  return String(error);
}

cloudClient.interceptors.request.use((config) => {
  const inShell = isDesktopShell();
  config.withCredentials = !inShell;
  if (inShell) config.adapter = nativeFetchAdapter;
  const headers = (config.headers ??= {}) as CloudRequestHeaders;
  if (!isOff(headers.isToken)) {
    const token = getToken();
    if (token) headers.Authorization = `Bearer ${token}`;
  }
  const method = (config.method ?? "get").toLowerCase();
  if (method === "get" && config.params) {
    config.url = `${config.url ?? ""}?${encodeQuery(config.params as Record<string, unknown>)}`.slice(0, -1);
    config.params = {};
  }
  if ((method === "post" || method === "put") && !isOff(headers.repeatSubmit) && !(config.data instanceof FormData)) {
    guardRepeatSubmit(config.url ?? "", config.data);
  }
  return config;
});

cloudClient.interceptors.response.use(
  (response: AxiosResponse) => {
    const responseType = response.config.responseType;
    if (responseType === "blob" || responseType === "arraybuffer") return response.data;
    const body = response.data as CloudAnswer | undefined;
    const code = body?.code ? Number(body.code) : 200;
    if (code === 401) {
      console.warn("[Request] Token 已失效，正在退出登录...");
      expireSession();
      return Promise.reject(SESSION_EXPIRED_TEXT);
    }
    if (code === 500 || code === 601) return Promise.reject(new Error(body?.message || body?.msg || UNKNOWN_SERVER_ERROR));
    if (code !== 200) return Promise.reject("error");
    return body;
  },
  (error: unknown) => {
    // A refused repeat was never sent; the guard has said why.
    if (error instanceof DuplicateSubmitError) return Promise.reject(error);
    console.error("err", describeError(error));
    if (error instanceof Error && error.message === "Request failed with status code 401") expireSession();
    return Promise.reject(error);
  },
);

// Resolves with the answer's body (the raw body for "blob" and "arraybuffer").
export function cloudRequest<T = CloudAnswer>(config: CloudRequestConfig): Promise<T> {
  return cloudClient.request(config) as unknown as Promise<T>;
}
