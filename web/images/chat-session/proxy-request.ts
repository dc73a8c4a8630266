// One request to an image proxy: JSON in, the answer as `readJsonResponse` reads it out (a failed
// answer comes back as {success: false, error}). The owner's signal ends it when the session it
// belongs to is over; the time limit ends it with the axios-style text the error hints know.
import { errorText } from "../../lib/error-text";
import { readJsonResponse } from "../../lib/read-json-response";
import { routedFetch } from "../../lib/routed-fetch";
import { timeLimit } from "../../lib/time-limit";

export const CREATE_SESSION_TIMEOUT_MS = 60_000;
export const GEMINI_MESSAGE_TIMEOUT_MS = 420_000;
export const GPT_IMAGE_MESSAGE_TIMEOUT_MS = 300_000;
export const DEFAULT_PROXY_TIMEOUT_MS = 180_000;

// The request's session ended, was replaced or its owner went away: nobody wants the answer.
export class SessionGoneError extends Error {
  constructor() {
    super("image chat session is gone");
    this.name = "SessionGoneError";
  }
}

export async function postToProxy(
  url: string,
  body: Record<string, unknown>,
  { timeoutMs = DEFAULT_PROXY_TIMEOUT_MS, signal }: { timeoutMs?: number; signal?: AbortSignal } = {},
): Promise<unknown> {
  if (signal?.aborted) throw new SessionGoneError();
  const limit = timeLimit(timeoutMs);
  const endWithOwner = () => limit.abort();
  signal?.addEventListener("abort", endWithOwner);
  const outcome = () => {
    if (signal?.aborted) return new SessionGoneError();
    if (limit.expired) return new Error(`timeout of ${timeoutMs}ms exceeded`);
    return null;
  };
  try {
    const response = await routedFetch(url, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(body),
      signal: limit.signal,
    });
    const answer = await readJsonResponse(response);
    // A body cut off by the end of the request reads as broken JSON; say why it ended instead.
    const ended = outcome();
    if (ended) throw ended;
    return answer;
  } catch (error) {
    const ended = outcome();
    if (ended) throw ended;
    throw error instanceof Error ? error : new Error(errorText(error));
  } finally {
    limit.clear();
    signal?.removeEventListener("abort", endWithOwner);
  }
}
