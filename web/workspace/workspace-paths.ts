// Paths as the native side hands them out: "/" on Unix, "\" (or both) on Windows. Every rule
// here compares whole components, so that /a/ws never matches /a/ws2.
const SEPARATORS = /[\\/]/;
const TRAILING_SEPARATORS = /[\\/]+$/;

function trimmed(path: string): string {
  return path.replace(TRAILING_SEPARATORS, "");
}

/** The path's components, empty ones (leading, doubled, trailing separators) left out. */
export function pathComponents(path: string): string[] {
  return path.split(SEPARATORS).filter((part) => part !== "");
}

/** The last component, or "" when there is none (the root, the empty text). */
export function lastComponent(path: string): string {
  return pathComponents(path).at(-1) ?? "";
}

/** The same place, a trailing separator aside. */
export function isSamePath(a: string, b: string): boolean {
  return trimmed(a) === trimmed(b);
}

/** True when `path` is `root` itself or lies below it. */
export function isWithin(path: string, root: string): boolean {
  const base = trimmed(root);
  const target = trimmed(path);
  if (target === base) return true;
  return target.startsWith(base) && SEPARATORS.test(target.charAt(base.length));
}

/** The directory holding `path`; "" when it has none. The root's children answer the root. */
export function parentPath(path: string): string {
  const target = trimmed(path);
  const cut = Math.max(target.lastIndexOf("/"), target.lastIndexOf("\\"));
  if (cut < 0) return "";
  if (cut === 0) return target.charAt(0);
  return target.slice(0, cut);
}

/** `name` inside `dir`, with the separator the directory's own path uses. */
export function childPath(dir: string, name: string): string {
  const base = trimmed(dir);
  const separator = base.includes("/") || !base.includes("\\") ? "/" : "\\";
  return base + separator + name;
}
