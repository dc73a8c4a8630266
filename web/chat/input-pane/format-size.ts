const UNITS = ["B", "KB", "MB", "GB", "TB"] as const;

// "0 B", else units of 1024 with one decimal place and no trailing ".0": 1536 → "1.5 KB".
export function formatSize(bytes: number): string {
  if (!(bytes > 0)) return "0 B";
  const last = UNITS.length - 1;
  let power = Math.min(last, Math.max(0, Math.floor(Math.log(bytes) / Math.log(1024))));
  // Just under a unit rounds up to "1024": that is one of the next unit.
  if (power < last && Number((bytes / 1024 ** power).toFixed(1)) >= 1024) power++;
  const value = (bytes / 1024 ** power).toFixed(1).replace(/\.0$/, "");
  return `${value} ${UNITS[power]}`;
}
