// A reference to a collected hot note at the very start of a message: "!note:" + id + ":" +
// title + "!", then a blank and the user's words when there are any. The id holds no ":" and
// the title no "!" (nor a line break), so a title may hold ":".

export interface NoteToken {
  id: string;
  title: string;
  // The user's words after the token and its one blank; empty when there are none.
  rest: string;
}

const NOTE_TOKEN = /^!note:([^:\s]+):([^!\r\n]*)!/;

export function parseNoteToken(text: string): NoteToken | null {
  const match = NOTE_TOKEN.exec(text);
  if (!match) return null;
  const [token, id = "", title = ""] = match;
  const after = text.slice(token.length);
  return { id, title, rest: after.startsWith(" ") ? after.slice(1) : after };
}

// The token for a reference, then a blank and `rest` when there is any. What the reader could not
// take back is dropped: ":" and white space from the id, "!" and line breaks from the title. An id
// with nothing left refers to no note, so only `rest` is written.
export function writeNoteToken(id: string, title: string, rest = ""): string {
  const safeId = id.replace(/[:\s]/g, "");
  if (safeId === "") return rest;
  const safeTitle = title.replace(/[!\r\n]/g, "");
  const token = `!note:${safeId}:${safeTitle}!`;
  return rest === "" ? token : `${token} ${rest}`;
}
