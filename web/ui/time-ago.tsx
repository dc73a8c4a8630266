import { useEffect, useState, type HTMLAttributes } from "react";

import { cn } from "./cn";

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

/** How long ago `date` was, as of `now`; the plain date once it is a week or more away. */
export function formatTimeAgo(date: Date, now: number): string {
  const time = date.getTime();
  if (Number.isNaN(time)) return "Unknown";
  // A clock a little ahead of the server's makes fresh items look future; they are "Just now" too.
  const elapsed = now - time;
  if (elapsed < MINUTE) return "Just now";
  if (elapsed < HOUR) return plural(Math.floor(elapsed / MINUTE), "min");
  if (elapsed < DAY) return plural(Math.floor(elapsed / HOUR), "hour");
  if (elapsed < 7 * DAY) return plural(Math.floor(elapsed / DAY), "day");
  return date.toLocaleDateString();
}

function plural(count: number, unit: string): string {
  return `${count} ${unit}${count === 1 ? "" : "s"} ago`;
}

export interface TimeAgoProps extends Omit<HTMLAttributes<HTMLTimeElement>, "children"> {
  date: Date | string | number;
  /** How often the text is worked out again, in ms; 0 or less never. */
  updateInterval?: number;
  /** Whether hovering shows the full local date and time. */
  showTooltip?: boolean;
}

export function TimeAgo({ date, updateInterval = 60_000, showTooltip = true, className, ...props }: TimeAgoProps) {
  // The tick only asks for a new render; the clock is read at render time, so a new `date` is
  // measured against the time now and not against the last tick.
  const [, setTick] = useState(0);

  useEffect(() => {
    if (updateInterval <= 0) return;
    const timer = setInterval(() => setTick((tick) => tick + 1), updateInterval);
    return () => clearInterval(timer);
  }, [updateInterval]);

  const when = date instanceof Date ? date : new Date(date);
  const valid = !Number.isNaN(when.getTime());
  return (
    <time
      dateTime={valid ? when.toISOString() : undefined}
      title={showTooltip && valid ? when.toLocaleString() : undefined}
      className={cn("whitespace-nowrap", className)}
      {...props}
    >
      {formatTimeAgo(when, Date.now())}
    </time>
  );
}
