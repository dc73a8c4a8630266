// A fetch-compatible function over the shell's HTTP service: `fetch` registers the request and
// answers its id, `fetch_send` the response head, `fetch_read_body` the body in Base64 pieces
// until `done`, and `fetch_cancel` ends it at any point.
import { bridge } from "./bridge";

export type ShellFetch = (input: RequestInfo | URL, init?: RequestInit) => Promise<Response>;

interface ResponseHead {
  status: number;
  statusText: string;
  url: string;
  headers: [string, string][];
  rid: number;
}

interface BodyPiece {
  data: string;
  done: boolean;
}

// Statuses whose answers carry no body; a Response refuses to be built with one.
const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

// Spread over several calls so that a large body never makes one huge argument list.
const BYTES_PER_CHUNK = 0x8000;

function bytesToBase64(bytes: Uint8Array): string {
  let binary = "";
  for (let start = 0; start < bytes.length; start += BYTES_PER_CHUNK) {
    binary += String.fromCharCode(...bytes.subarray(start, start + BYTES_PER_CHUNK));
  }
  return btoa(binary);
}

function base64ToBytes(text: string): Uint8Array<ArrayBuffer> {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

function abortReason(signal: AbortSignal): unknown {
  return signal.reason ?? new DOMException("The operation was aborted.", "AbortError");
}

// The shell answers failures with plain texts; fetch callers expect a TypeError with a message.
function networkError(error: unknown): TypeError {
  return new TypeError(typeof error === "string" ? error : error instanceof Error ? error.message : String(error));
}

async function encodeBody(body: BodyInit | null | undefined, request: Request | null, headers: Headers) {
  if (body != null) {
    // A Response serialises every kind of body (text, form data, blobs, streams) and names the
    // content type a browser would send, the multipart boundary included.
    const encoded = new Response(body);
    const type = encoded.headers.get("content-type");
    if (type && !headers.has("content-type")) headers.set("content-type", type);
    return new Uint8Array(await encoded.arrayBuffer());
  }
  if (request?.body) return new Uint8Array(await request.arrayBuffer());
  return null;
}

function headersOf(head: ResponseHead): Headers {
  const headers = new Headers();
  for (const [name, value] of head.headers) {
    try {
      headers.append(name, value);
    } catch {
      // A header a browser would not accept either (a name or value outside what fetch allows).
    }
  }
  return headers;
}

export function createShellFetch(): ShellFetch {
  return async function shellFetch(input, init) {
    const request = input instanceof Request ? input : null;
    const url = new URL(request ? request.url : String(input), document.baseURI).href;
    const method = init?.method ?? request?.method ?? "GET";
    const headers = new Headers(init?.headers ?? request?.headers);
    const signal = init?.signal ?? request?.signal ?? null;
    if (signal?.aborted) throw abortReason(signal);

    const body = await encodeBody(init?.body, request, headers);
    const ipc = bridge();
    const clientConfig = { method, url, headers: [...headers], data: body && body.length > 0 ? bytesToBase64(body) : null };
    let rid: number;
    try {
      rid = (await ipc.invoke("plugin:http|fetch", { clientConfig })) as number;
    } catch (error) {
      throw networkError(error);
    }

    let over = false;
    let failBody: ((reason: unknown) => void) | null = null;
    const cancel = () => {
      if (over) return;
      over = true;
      ipc.invoke("plugin:http|fetch_cancel", { rid }).catch(() => {});
    };
    let rejectHead: ((reason: unknown) => void) | null = null;
    const onAbort = () => {
      if (!signal) return;
      cancel();
      rejectHead?.(abortReason(signal));
      failBody?.(abortReason(signal));
    };
    const finish = () => {
      over = true;
      signal?.removeEventListener("abort", onAbort);
    };
    signal?.addEventListener("abort", onAbort);
    if (signal?.aborted) onAbort();

    let head: ResponseHead;
    try {
      head = await new Promise<ResponseHead>((resolve, reject) => {
        rejectHead = reject;
        if (signal?.aborted) reject(abortReason(signal));
        (ipc.invoke("plugin:http|fetch_send", { rid }) as Promise<ResponseHead>).then(resolve, (error) =>
          reject(networkError(error)),
        );
      });
    } catch (error) {
      cancel();
      finish();
      throw error;
    } finally {
      rejectHead = null;
    }

    let stream: ReadableStream<Uint8Array> | null = null;
    if (NULL_BODY_STATUSES.has(head.status)) {
      cancel();
      finish();
    } else {
      stream = new ReadableStream<Uint8Array>({
        start(controller) {
          failBody = (reason) => {
            failBody = null;
            finish();
            controller.error(reason);
          };
        },
        async pull(controller) {
          let piece: BodyPiece;
          try {
            piece = (await ipc.invoke("plugin:http|fetch_read_body", { rid })) as BodyPiece;
          } catch (error) {
            // After an abort the stream has already failed with the abort's reason.
            failBody?.(networkError(error));
            return;
          }
          if (failBody === null) return;
          if (piece.data) controller.enqueue(base64ToBytes(piece.data));
          if (piece.done) {
            failBody = null;
            finish();
            controller.close();
          }
        },
        cancel() {
          failBody = null;
          cancel();
          finish();
        },
      });
    }

    const response = new Response(stream, { status: head.status, statusText: head.statusText, headers: headersOf(head) });
    Object.defineProperty(response, "url", { value: head.url });
    return response;
  };
}
