import { describe, expect, it } from "vitest";

import { hasNoToolQuotaLeft, isToolQuotaUsedUp } from "./tool-quota";

describe("isToolQuotaUsedUp (before each message)", () => {
  it.each([
    [{ toolQuotaUsed: 10, toolQuotaLimit: 10 }, true],
    [{ toolQuotaUsed: 11, toolQuotaLimit: 10 }, true],
    [{ toolQuotaUsed: 9, toolQuotaLimit: 10 }, false],
    [{ toolQuotaUsed: "10", toolQuotaLimit: "10" }, true],
    [{ toolQuotaUsed: " 3 ", toolQuotaLimit: "10" }, false],
    [{ quotaType: "unlimited", toolQuotaUsed: 10, toolQuotaLimit: 0 }, false],
    [{ toolQuotaUsed: 10 }, false],
    [{ toolQuotaUsed: "", toolQuotaLimit: "" }, false],
    [{ toolQuotaUsed: "lots", toolQuotaLimit: 1 }, false],
    [null, false],
  ])("%j → %s", (quota, usedUp) => {
    expect(isToolQuotaUsedUp(quota)).toBe(usedUp);
  });
});

describe("hasNoToolQuotaLeft (before a session)", () => {
  it.each([
    [{ toolQuotaRemaining: 0 }, true],
    [{ toolQuotaRemaining: "-2" }, true],
    [{ toolQuotaRemaining: "5" }, false],
    [{ quotaType: "unlimited", toolQuotaRemaining: 0 }, false],
    [{ toolQuotaRemaining: "" }, false],
    [undefined, false],
  ])("%j → %s", (quota, none) => {
    expect(hasNoToolQuotaLeft(quota)).toBe(none);
  });
});
