// Agents write their reasoning inline, between <think>, <thinking> or <reasoning> tags. The answer
// is cut into the Markdown around those sections and the sections themselves; a section whose
// closing tag has not arrived yet (the answer is still streaming) runs to the end of the text.

export type TextSegment =
  | { kind: "markdown"; text: string }
  | { kind: "thinking"; text: string; streaming: boolean };

const OPENING_TAG = /<(think|thinking|reasoning)>/gi;

// While a section streams, its closing tag can arrive in pieces ("</thin"); that tail is not reasoning.
function withoutPartialClose(text: string, tag: string): string {
  const close = `</${tag}>`;
  for (let length = Math.min(close.length - 1, text.length); length > 0; length--) {
    if (text.slice(-length).toLowerCase() === close.slice(0, length)) return text.slice(0, -length);
  }
  return text;
}

export function splitThinking(text: string): TextSegment[] {
  if (!text.includes("<")) return text.trim() === "" ? [] : [{ kind: "markdown", text }];

  const segments: TextSegment[] = [];
  const pushMarkdown = (piece: string) => {
    if (piece.trim() !== "") segments.push({ kind: "markdown", text: piece });
  };

  let cursor = 0;
  OPENING_TAG.lastIndex = 0;
  for (let open = OPENING_TAG.exec(text); open; open = OPENING_TAG.exec(text)) {
    const tag = open[1]!.toLowerCase();
    pushMarkdown(text.slice(cursor, open.index));
    const bodyStart = open.index + open[0].length;
    const closeAt = text.toLowerCase().indexOf(`</${tag}>`, bodyStart);
    if (closeAt === -1) {
      segments.push({ kind: "thinking", text: withoutPartialClose(text.slice(bodyStart), tag).trim(), streaming: true });
      return segments;
    }
    const reasoning = text.slice(bodyStart, closeAt).trim();
    if (reasoning !== "") segments.push({ kind: "thinking", text: reasoning, streaming: false });
    cursor = closeAt + tag.length + 3;
    OPENING_TAG.lastIndex = cursor;
  }
  pushMarkdown(text.slice(cursor));
  return segments;
}
