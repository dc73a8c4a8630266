// The names "保存图片" saves a draft's images under: "{title}-{i}.jpg", numbered from 1. A title is
// the user's (or an agent's) text, so it is cut down to a plain base name first: no folder
// separators, no control characters, no leading dots, and a fallback when nothing is left.
export const FALLBACK_BASE_NAME = "draft";

// Generous for a title (the platform allows 20 characters) and far inside any file system's limit.
const MAX_BASE_CHARACTERS = 60;

// Separators of every system the app runs on, and what the common file systems refuse in a name.
const UNSAFE = /[/\\:*?"<>|]/g;
// C0 and C1 control characters (tabs and line breaks among them) and DEL.
const CONTROL = /[\u0000-\u001f\u007f-\u009f]/g;

export function imageBaseName(title: string | null | undefined): string {
  const cleaned = (title ?? "")
    .replace(CONTROL, "")
    .replace(UNSAFE, "_")
    .trim()
    // A leading dot hides the file, and "." and ".." name folders; trailing dots and spaces are
    // dropped by some systems, which would then find a different name.
    .replace(/^[.\s]+/, "")
    .replace(/[.\s]+$/, "");
  const characters = Array.from(cleaned);
  const base = characters.length > MAX_BASE_CHARACTERS ? characters.slice(0, MAX_BASE_CHARACTERS).join("").trimEnd() : cleaned;
  return base === "" ? FALLBACK_BASE_NAME : base;
}

export function draftImageFileName(title: string | null | undefined, position: number): string {
  return `${imageBaseName(title)}-${position}.jpg`;
}
