// Agents often write a short command as ```ls -a``` on one line, which Markdown would otherwise
// read as the start of a fenced block swallowing the rest of the answer. Such spans become
// inline code before the text is rendered.
const ONE_LINE_FENCE = /```[ \t]*([^\n`]*?[^\s`][^\n`]*?)[ \t]*```/g;

export function inlineOneLineFences(text: string): string {
  return text.replace(ONE_LINE_FENCE, (_span, code: string) => `\`${code}\``);
}
