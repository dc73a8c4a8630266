// Ids made on the page: prefix, "_", the time in ms, "_", 7 random base-36 characters.
export function makeId(prefix: string): string {
  return `${prefix}_${Date.now()}_${Math.random().toString(36).substring(2, 9)}`;
}
