// What a file part's data is: a path to a file the agent server holds (the page cannot fetch
// it, only hand the path on), an address, or the bare base-64 content.

const PATH_PREFIXES = ["uploads/", "./", "../", "file://"];

export function isPathReference(data: string): boolean {
  return PATH_PREFIXES.some((prefix) => data.startsWith(prefix));
}

export function fileAddress(data: string, mediaType: string): string {
  if (data.startsWith("data:") || data.startsWith("http")) return data;
  return `data:${mediaType};base64,${data}`;
}
