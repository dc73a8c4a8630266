import { errorText } from "./error-text";

export type JsonFailure = { success: false; error: string };

// A body that is not JSON is used as the error text only while it is short enough to read as a
// message rather than a page.
const LONGEST_TEXT_ERROR = 200;

async function bodyText(response: Response): Promise<string> {
  try {
    return await response.text();
  } catch {
    return "";
  }
}

function errorOf(parsed: unknown): string | null {
  if (typeof parsed !== "object" || parsed === null) return null;
  const { error, message } = parsed as { error?: unknown; message?: unknown };
  if (typeof error === "string" && error) return error;
  if (typeof message === "string" && message) return message;
  return null;
}

// Never throws: failures come back as {success: false, error}.
export async function readJsonResponse<T = unknown>(response: Response): Promise<T | JsonFailure> {
  if (!response.ok) {
    let error = `HTTP ${response.status}: ${response.statusText}`;
    const text = await bodyText(response);
    if (text) {
      try {
        error = errorOf(JSON.parse(text)) ?? error;
      } catch {
        if (text.length < LONGEST_TEXT_ERROR) error = text;
      }
    }
    return { success: false, error };
  }
  let text: string;
  try {
    text = await response.text();
  } catch (reason) {
    return { success: false, error: `JSON 解析失败: ${errorText(reason)}` };
  }
  if (!text.trim()) return { success: false, error: "服务器返回空响应" };
  try {
    return JSON.parse(text) as T;
  } catch (reason) {
    return { success: false, error: `JSON 解析失败: ${errorText(reason)}` };
  }
}
