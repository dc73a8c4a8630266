// Refuses a POST or PUT that repeats the last one within a second (a double click on "submit").
// Only a hash of url and body is kept in session storage: the bodies carry passwords and e-mail
// codes, which must not sit there in the clear.
const STORAGE_KEY = "sessionObj";
const REPEAT_WINDOW_MS = 1000;
// Records this large are not compared (nor hashed) at all.
const LARGEST_RECORD = 1024 * 1024;

export const DUPLICATE_SUBMIT_MESSAGE = "数据正在处理，请勿重复提交";

export class DuplicateSubmitError extends Error {
  constructor() {
    super(DUPLICATE_SUBMIT_MESSAGE);
    this.name = "DuplicateSubmitError";
  }
}

interface SubmitRecord {
  hash: string;
  time: number;
}

// Two rounds of a 32-bit multiplicative hash with different seeds: plenty to tell one request from
// the next, and cheap on a body near the size limit.
function hashText(text: string): string {
  let h1 = 0xdeadbeef;
  let h2 = 0x41c6ce57;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    h1 = Math.imul(h1 ^ c, 2654435761);
    h2 = Math.imul(h2 ^ c, 1597334677);
  }
  h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
  h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
  return (h2 >>> 0).toString(16).padStart(8, "0") + (h1 >>> 0).toString(16).padStart(8, "0");
}

function readRecord(): SubmitRecord | null {
  try {
    const stored = JSON.parse(sessionStorage.getItem(STORAGE_KEY) ?? "null") as Partial<SubmitRecord> | null;
    if (typeof stored?.hash !== "string" || typeof stored.time !== "number") return null;
    return { hash: stored.hash, time: stored.time };
  } catch {
    return null;
  }
}

function writeRecord(record: SubmitRecord): void {
  const text = JSON.stringify(record);
  try {
    sessionStorage.setItem(STORAGE_KEY, text);
  } catch {
    console.warn(`[cache.session] 存储配额已满，跳过写入 key=${STORAGE_KEY} size=${text.length}`);
    sessionStorage.removeItem(STORAGE_KEY);
  }
}

function bodyText(data: unknown): string {
  if (typeof data === "string") return data;
  if (data === undefined) return "";
  return JSON.stringify(data) ?? "";
}

// Throws DuplicateSubmitError when the same url and body went out less than a second ago;
// otherwise remembers this request as the last one.
export function guardRepeatSubmit(url: string, data: unknown, now: number = Date.now()): void {
  const body = bodyText(data);
  const size = JSON.stringify({ url, data: body, time: now }).length;
  if (size >= LARGEST_RECORD) {
    console.warn(`[${url}]: 请求数据过大 (${size} chars)，跳过防重复提交检查`);
    return;
  }
  const hash = hashText(`${url}\n${body}`);
  const last = readRecord();
  if (last && last.hash === hash && now - last.time < REPEAT_WINDOW_MS) {
    console.warn(`[${url}]: ${DUPLICATE_SUBMIT_MESSAGE}`);
    throw new DuplicateSubmitError();
  }
  writeRecord({ hash, time: now });
}
