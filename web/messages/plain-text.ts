// Most short answers are one plain sentence; those can skip the Markdown pipeline entirely, which
// matters when a long conversation is drawn at once.

// Anything that could begin Markdown, GFM, an HTML tag or an entity, anywhere in the text; line
// breaks too, since a second line can turn the first into a heading.
const SYNTAX = /[\n\r\t*_`#[\]!<>|~&\\]|:\/\/|www\.|@/;
// Only at the start: list and heading underline marks, ordered lists, indented code.
const LEADING = /^\s*(?:[-+=]|\d+[.)])|^ {4}/;

/** True when the text would come out of Markdown as one paragraph of exactly this text. */
export function isPlainText(text: string): boolean {
  return !SYNTAX.test(text) && !LEADING.test(text);
}
