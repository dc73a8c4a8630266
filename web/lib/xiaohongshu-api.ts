// Client of the local Xiaohongshu data service. One request function with time-outs, retries and
// back-off, the reachability the app-wide banner shows, and the endpoint wrappers (so far the two
// blogger reads the memory client needs).
import { localServiceUrl } from "./local-service-url";
import { routedFetch } from "./routed-fetch";
import { timeLimit } from "./time-limit";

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

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

function reasonText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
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
        : new McpError("MCP_UNREACHABLE", `MCP 服务不可达: ${reasonText(error)}`);
      if (last) {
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
        throw new McpError("MCP_PARSE_ERROR", `响应解析失败: ${reasonText(error)}`);
      }
    }
    lastError = await httpError(response);
    if (!lastError.retryable || last) {
      setMcpReachability(response.status >= 500 ? "unreachable" : "ok");
      throw lastError;
    }
    await sleep(500 * 2 ** attempt);
  }
  throw lastError ?? new McpError("MCP_UNREACHABLE", "MCP 请求失败");
}

// The two answer styles of the service: {code: 0, data, message} and {success: true, data, message}.
interface Envelope<T> {
  code?: number;
  success?: boolean;
  data?: T;
  message?: string;
  [field: string]: unknown;
}

export interface BloggerFeed {
  id?: string;
  noteId?: string;
  title?: string;
  cover?: string;
  type?: string;
  likes?: number | string;
  collects?: number | string;
  comments?: number | string;
  shares?: number | string;
  tags?: string[];
  publishedAt?: number | string;
  xsecToken?: string;
}

export interface BloggerProfileData {
  userId?: string;
  nickname?: string;
  redId?: string;
  avatar?: string;
  ipLocation?: string;
  description?: string;
  interactions?: { follows?: number | string; fans?: number | string; likes?: number | string };
  feeds?: BloggerFeed[];
}

export interface FetchUserProfileOptions {
  redId?: string;
  refresh?: boolean;
  cacheOnly?: boolean;
  source?: string;
  enrich?: boolean;
  enrichLimit?: number;
  fullCount?: boolean;
  targetCount?: number;
}

export type UserProfileResult =
  | { success: true; data: BloggerProfileData; enrichedCount: unknown; message: string }
  | { success: false; message: string };

export async function fetchUserProfile(userId: string | undefined, options: FetchUserProfileOptions = {}): Promise<UserProfileResult> {
  const query = new URLSearchParams();
  if (userId) query.set("userId", userId);
  if (options.redId) query.set("redId", options.redId);
  if (options.refresh) query.set("refresh", "true");
  if (options.cacheOnly) query.set("cache_only", "true");
  query.set("source", options.source ?? "dom");
  if (options.enrich) {
    query.set("enrich", "true");
    if (options.enrichLimit !== undefined) query.set("enrichLimit", String(options.enrichLimit));
  }
  if (options.fullCount) {
    query.set("fullCount", "true");
    if (options.targetCount !== undefined) query.set("targetCount", String(options.targetCount));
  }
  // Enriching and full counts drive the browser for minutes; such a load is never started twice.
  const timeout = options.enrich ? 600_000 : options.fullCount ? 300_000 : 30_000;
  const retries = options.enrich || options.fullCount ? 0 : 2;
  const envelope = await mcpRequest<Envelope<BloggerProfileData>>({ url: `/v1/user/profile?${query}`, timeout, retries });
  if (envelope.success && envelope.data) {
    return { success: true, data: envelope.data, enrichedCount: envelope.enrichedCount, message: envelope.message || "获取成功" };
  }
  return { success: false, message: envelope.message || "获取失败" };
}

// `profile` arrives as JSON text or as an object.
export interface StoredBloggerProfile {
  profile?: unknown;
  analyzed_at?: string;
  [field: string]: unknown;
}

export interface BloggerProfileResult {
  success: boolean;
  data?: StoredBloggerProfile;
}

export async function fetchBloggerProfile(userId: string): Promise<BloggerProfileResult> {
  const envelope = await mcpRequest<Envelope<StoredBloggerProfile>>({ url: `/v1/blogger-profile/${encodeURIComponent(userId)}` });
  const result: BloggerProfileResult = { success: envelope.code === 0 };
  if (envelope.data !== undefined) result.data = envelope.data;
  return result;
}
