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
