// Inside the desktop shell the cloud is reached through the shell's HTTP service (the web view's
// own fetch is held to the page's origin). The HTTP status never rejects here: only the body's
// `code` decides, as the answer handling of the cloud client does. A caller that gives up (its
// `signal` fires) gets axios's CanceledError, as from axios's own transports, whatever the
// transport failed with.
import { AxiosError, CanceledError, type AxiosAdapter, type AxiosRequestConfig, type AxiosResponse } from "axios";
import { errorText } from "../error-text";
import { loadShellFetch } from "../shell";
import { timeLimit } from "../time-limit";

export const DEFAULT_CLOUD_TIMEOUT_MS = 60_000;

function requestUrl(config: AxiosRequestConfig): string {
  const path = config.url ?? "";
  if (path.startsWith("http")) return path;
  return `${(config.baseURL ?? "").replace(/\/+$/, "")}/${path.replace(/^\/+/, "")}`;
}

function requestHeaders(config: AxiosRequestConfig, isForm: boolean): Headers {
  const headers = new Headers();
  for (const [name, value] of Object.entries(config.headers ?? {})) {
    if (value === undefined || value === null || typeof value === "object") continue;
    // The transport writes the multipart boundary itself.
    if (isForm && name.toLowerCase() === "content-type") continue;
    headers.set(name, String(value));
  }
  return headers;
}

function requestBody(data: unknown, headers: Headers): BodyInit | undefined {
  if (data === undefined || data === null) return undefined;
  if (data instanceof FormData) return data;
  if (typeof data === "object" && !(data instanceof Blob) && !(data instanceof ArrayBuffer) && !ArrayBuffer.isView(data)) {
    if (!headers.has("content-type")) headers.set("content-type", "application/json");
    return JSON.stringify(data);
  }
  return data as BodyInit;
}

async function responseData(response: Response, responseType: string | undefined): Promise<unknown> {
  if (responseType === "blob") return response.blob();
  if (responseType === "arraybuffer") return response.arrayBuffer();
  if ((response.headers.get("content-type") ?? "").includes("application/json")) return response.json();
  return response.text();
}

function canceled(config: AxiosRequestConfig): CanceledError<unknown> {
  const error = new CanceledError<unknown>();
  error.config = config;
  return error;
}

export const nativeFetchAdapter: AxiosAdapter = async (config) => {
  if (config.signal?.aborted) throw canceled(config);
  const shellFetch = await loadShellFetch();
  if (!shellFetch) throw new AxiosError("the desktop shell's HTTP service is not loaded", "ERR_NETWORK", config);

  const isForm = config.data instanceof FormData;
  const headers = requestHeaders(config, isForm);
  const body = requestBody(config.data, headers);
  const timeoutMs = config.timeout || DEFAULT_CLOUD_TIMEOUT_MS;
  const limit = timeLimit(timeoutMs);
  const onCallerAbort = () => limit.abort();
  config.signal?.addEventListener("abort", onCallerAbort);
  // The signal may have fired while the shell's fetch was loading.
  if (config.signal?.aborted) limit.abort();

  try {
    const response = await shellFetch(requestUrl(config), {
      method: (config.method ?? "GET").toUpperCase(),
      headers,
      body,
      signal: limit.signal,
    });
    const data = await responseData(response, config.responseType);
    const answer: AxiosResponse = {
      data,
      status: response.status,
      statusText: response.statusText,
      headers: Object.fromEntries(response.headers.entries()),
      config,
      request: { responseType: config.responseType },
    };
    return answer;
  } catch (error) {
    // Failures carry the request (as axios's own transports do), so they can be told apart in logs.
    if (config.signal?.aborted) throw canceled(config);
    if (limit.expired) throw new AxiosError(`timeout of ${timeoutMs}ms exceeded`, "ECONNABORTED", config);
    if (error instanceof AxiosError) throw error;
    throw new AxiosError(errorText(error), "ERR_NETWORK", config);
  } finally {
    limit.clear();
    config.signal?.removeEventListener("abort", onCallerAbort);
  }
};
