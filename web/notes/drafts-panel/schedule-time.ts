// The scheduled-publishing time: a local date and time picked in a datetime-local field, no
// earlier than ten minutes from now. WebKitGTK lets the user type any value into the field
// whatever its `min` says, so the earliest moment is checked again before it is sent.
const LEAD_MS = 10 * 60_000;
const MINUTE_MS = 60_000;

const pad = (value: number) => String(value).padStart(2, "0");

/** A moment as the value of a datetime-local field, in local time to the minute. */
export function toLocalInputValue(moment: Date): string {
  return `${moment.getFullYear()}-${pad(moment.getMonth() + 1)}-${pad(moment.getDate())}T${pad(moment.getHours())}:${pad(moment.getMinutes())}`;
}

/** The earliest choosable value: ten minutes from `now`, rounded up to a whole minute. */
export function earliestScheduleValue(now: number): string {
  return toLocalInputValue(new Date(Math.ceil((now + LEAD_MS) / MINUTE_MS) * MINUTE_MS));
}

/** The chosen moment as an ISO time text, or null when it is no moment or earlier than allowed. */
export function scheduleAtFromInput(value: string, now: number): string | null {
  if (!/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(:\d{2})?$/.test(value)) return null;
  const moment = new Date(value);
  if (Number.isNaN(moment.getTime()) || value < earliestScheduleValue(now)) return null;
  return moment.toISOString();
}
