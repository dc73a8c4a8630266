// Which pasted text names a note of the platform: its note pages (xiaohongshu.com and the hosts
// under it) and its share short links (xhslink.com and the hosts under it). The host name is
// compared as a whole, so that "evil.com/xiaohongshu.com" or "xiaohongshu.com.evil.com" never pass.
const PLATFORM_HOSTS = ["xiaohongshu.com", "xhslink.com"];

// An address in shared text ends at white space, quotes, CJK punctuation or text.
const ADDRESS = /https?:\/\/[^\s"'<>\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]+/gi;

const onHost = (hostname: string, host: string) => hostname === host || hostname.endsWith(`.${host}`);

/** Whether `address` is an http(s) address on the platform's note or short-link site. */
export function isPlatformAddress(address: string): boolean {
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return false;
  }
  if (url.protocol !== "http:" && url.protocol !== "https:") return false;
  const hostname = url.hostname.toLowerCase().replace(/\.$/, "");
  return PLATFORM_HOSTS.some((host) => onHost(hostname, host));
}

export type NoteLink = { ok: true; address: string } | { ok: false; message: string };

/**
 * The address to add from what the user pasted: the first platform address in the text (share
 * texts wrap it in words), else the whole text when that is one.
 */
export function pickNoteLink(input: string): NoteLink {
  const text = input.trim();
  if (text === "") return { ok: false, message: "请输入小红书笔记链接" };
  const found = [...text.matchAll(ADDRESS)].map((match) => match[0]).find(isPlatformAddress);
  if (found) return { ok: true, address: found };
  if (isPlatformAddress(text)) return { ok: true, address: text };
  return { ok: false, message: "请输入有效的小红书链接" };
}
