// The operating subject as the header shows it: the first line of the profile's "subject" that
// has any text, without Markdown's bold, italic and code marks, at most 60 characters.
const MAX_CHARACTERS = 60;

const MARKS: [RegExp, string][] = [
  [/\*\*(.+?)\*\*/g, "$1"],
  [/__(.+?)__/g, "$1"],
  [/`+([^`]+?)`+/g, "$1"],
  [/\*(?!\s)(.+?)\*/g, "$1"],
  // Underscores inside a word (snake_case, file names) are not marks.
  [/(^|[^\p{L}\p{N}_])_(?!\s)(.+?)_(?![\p{L}\p{N}_])/gu, "$1$2"],
];

function withoutMarks(line: string): string {
  let text = line;
  for (const [pattern, replacement] of MARKS) text = text.replace(pattern, replacement);
  // Marks left without a partner ("**" alone, a stray backtick) say nothing either.
  return text.replace(/\*{2,}|_{2,}|`+/g, "").trim();
}

export function operatingSubject(subject: unknown): string | null {
  if (typeof subject !== "string") return null;
  for (const line of subject.split(/\r?\n/)) {
    const text = withoutMarks(line);
    if (text === "") continue;
    const characters = Array.from(text);
    return characters.length > MAX_CHARACTERS ? `${characters.slice(0, MAX_CHARACTERS).join("")}…` : text;
  }
  return null;
}
