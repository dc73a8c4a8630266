// The one request function of the local data service client: time-outs, retries with back-off,
// the error type callers see, and the reachability the app-wide banner shows.
import { errorText } from "../error-text";
import { localServiceUrl } from "../local-service-url";
import { routedFetch } from "../routed-fetch";
import { sleep } from "../sleep";
import { timeLimit } from "../time-limit";

export type McpErrorCode = "MCP_UNREACHABLE" | "MCP_TIMEOUT" | "MCP_HTTP_ERROR" | "MCP_PARSE_ERROR";

export class McpError extends Error {
  readonly code: McpErrorCode;
  readonly status?: number;
  readonly retryable: boolean;

  constructor(code: McpErrorCode, message: string, status?: number) {
    super(message);
    this.name = "McpError";
    this.code = code;
    if (status !== undefined) this.status = status;
    this.retryable = code === "MCP_UNREACHABLE" || code === "MCP_TIMEOUT" || (status !== undefined && status >= 500);
  }
}

export type McpReachability = "unknown" | "ok" | "unreachable";

let reachability: McpReachability = "unknown";
const reachabilityListeners = new Set<(value: McpReachability) => void>();

export function getMcpReachability(): McpReachability {
  return reachability;
}

export function subscribeMcpReachability(listener: (value: McpReachability) => void): () => void {
  reachabilityListeners.add(listener);
  return () => reachabilityListeners.delete(listener);
}

export function setMcpReachability(value: McpReachability): void {
  if (value === reachability) return;
  reachability = value;
  for (const listener of [...reachabilityListeners]) listener(value);
}

export interface McpRequestOptions {
  url: string;
  method?: string;
  data?: unknown;
  timeout?: number;
  retries?: number;
}

async function httpError(response: Response): Promise<McpError> {
  let text = "";
  try {
    text = await response.text();
  } catch {
    // An unreadable body counts as empty.
  }
  let message = `请求失败: HTTP ${response.status}`;
  try {
    const parsed = JSON.parse(text) as { message?: unknown; error?: unknown } | null;
    const found = parsed?.message || parsed?.error;
    if (found) message = String(found);
  } catch {
    // Not JSON: the default message stands.
  }
  return new McpError("MCP_HTTP_ERROR", message, response.status);
}

// A read may be asked again whenever it failed in a way worth retrying. A write may not: an answer
// that came late or a 5xx does not tell whether the service already carried it out, and asking
// again could publish a note twice. A refused connection is the one failure where nothing reached
// the service: fetch rejects (a TypeError in the web view, and the shell's fetch turns a native
// connect failure into a TypeError too) before any answer, and our own time-out is told apart by
// the time limit, not by the error.
function mayRetry(method: string, error: McpError): boolean {
  return method === "GET" ? error.retryable : error.code === "MCP_UNREACHABLE";
}

export async function mcpRequest<T = unknown>(options: McpRequestOptions): Promise<T> {
  const address = localServiceUrl(options.url);
  const method = (options.method ?? "GET").toUpperCase();
  const timeout = options.timeout ?? 30_000;
  const retries = options.retries ?? 2;
  let lastError: McpError | null = null;

  for (let attempt = 0; attempt <= retries; attempt++) {
    const last = attempt === retries;
    const limit = timeLimit(timeout);
    let response: Response;
    try {
      response = await routedFetch(address, {
        method,
        headers: { "Content-Type": "application/json" },
        body: options.data === undefined ? undefined : JSON.stringify(options.data),
        signal: limit.signal,
      });
    } catch (error) {
      lastError = limit.expired
        ? new McpError("MCP_TIMEOUT", `请求超时（${timeout}ms）`)
        : new McpError("MCP_UNREACHABLE", `MCP 服务不可达: ${errorText(error)}`);
      if (last || !mayRetry(method, lastError)) {
        setMcpReachability("unreachable");
        throw lastError;
      }
      await sleep(500 * 2 ** attempt);
      continue;
    } finally {
      // Only the status line is under the time-out; the body may take its time.
      limit.clear();
    }

    if (response.ok) {
      setMcpReachability("ok");
      try {
        return JSON.parse(await response.text()) as T;
      } catch (error) {
        throw new McpError("MCP_PARSE_ERROR", `响应解析失败: ${errorText(error)}`);
      }
    }
    lastError = await httpError(response);
    if (last || !mayRetry(method, lastError)) {
      setMcpReachability(response.status >= 500 ? "unreachable" : "ok");
      throw lastError;
    }
    await sleep(500 * 2 ** attempt);
  }
  throw lastError ?? new McpError("MCP_UNREACHABLE", "MCP 请求失败");
}
