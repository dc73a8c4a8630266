// Pictures pasted into the text as data URLs. They go to the agent as image parts instead of as
// a wall of base-64 in the text.
export interface PastedPicture {
  // Base-64, without the "data:…;base64," head.
  data: string;
  mediaType: string;
}

const DATA_URL = /data:image\/(jpeg|png|gif|webp);base64,([A-Za-z0-9+/]+={0,2})/g;

export function extractPastedPictures(text: string): { text: string; pictures: PastedPicture[] } {
  const pictures: PastedPicture[] = [];
  const rest = text.replace(DATA_URL, (_match, type: string, data: string) => {
    pictures.push({ data, mediaType: `image/${type}` });
    return "";
  });
  if (pictures.length === 0) return { text, pictures };
  return { text: rest.replace(/\n{3,}/g, "\n\n").trim(), pictures };
}

// The decoded size, as base-64 gives four characters for three bytes.
export const estimatedBytes = (picture: PastedPicture) => (picture.data.length * 3) / 4;
