// Runs a test file's cases in the time zone `zone` (an IANA name), so that local days and times
// do not depend on the machine; the zone before it comes back after the file.
import { afterAll, beforeAll } from "vitest";

export function useTimeZone(zone: string): void {
  let before: string | undefined;
  beforeAll(() => {
    before = process.env.TZ;
    process.env.TZ = zone;
  });
  afterAll(() => {
    if (before === undefined) delete process.env.TZ;
    else process.env.TZ = before;
  });
}
