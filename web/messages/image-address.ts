// Images arrive as addresses or as bare base-64 content of a given type.
export function imageAddress(source: string, mediaType = "image/png"): string {
  if (source.startsWith("data:") || source.startsWith("http") || source.startsWith("blob:")) return source;
  return `data:${mediaType};base64,${source}`;
}
