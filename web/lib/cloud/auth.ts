// Where the sign-in token lives in the page: "Admin-Token", and the persisted user store as the
// second place to look.
const TOKEN_KEY = "Admin-Token";
const USER_STORAGE_KEY = "user-storage";

function nonBlank(value: unknown): string | null {
  return typeof value === "string" && value.trim() !== "" ? value : null;
}

function persistedToken(): string | null {
  try {
    const stored = JSON.parse(localStorage.getItem(USER_STORAGE_KEY) ?? "null") as { state?: { token?: unknown } } | null;
    return nonBlank(stored?.state?.token);
  } catch {
    return null;
  }
}

export function getToken(): string | null {
  return nonBlank(localStorage.getItem(TOKEN_KEY)) ?? persistedToken();
}

export function setToken(token: string): void {
  localStorage.setItem(TOKEN_KEY, token);
}

export function removeToken(): void {
  localStorage.removeItem(TOKEN_KEY);
}

function decodeBase64Url(text: string): string {
  let base64 = text.replace(/-/g, "+").replace(/_/g, "/");
  while (base64.length % 4 !== 0) base64 += "=";
  const binary = atob(base64);
  const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
  return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
}

// The token's own claim; the signature is the backend's business and is not checked here.
export function getUserId(): number | string | null {
  const token = getToken();
  if (!token) return null;
  try {
    const payload = token.split(".")[1];
    if (payload === undefined) return null;
    const claims = JSON.parse(decodeBase64Url(payload)) as { userId?: unknown } | null;
    const userId = claims?.userId;
    return typeof userId === "number" || typeof userId === "string" ? userId : null;
  } catch {
    return null;
  }
}
