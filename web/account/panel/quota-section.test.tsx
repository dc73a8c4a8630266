import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";

import type { QuotaInfo } from "../../lib/cloud/api";
import { QuotaSection } from "./quota-section";

afterEach(cleanup);

const QUOTA: QuotaInfo = {
  quotaType: "monthly",
  quotaUsed: "12.5",
  quotaLimit: 100,
  usagePercent: 80.5,
  toolQuotaUsed: 3,
  toolQuotaLimit: "abc",
  toolUsagePercent: 150,
};

const bar = (name: string) => screen.queryByRole("meter", { name });

describe("the quota section", () => {
  it("shows both amounts as credits and colours each bar by its share", () => {
    render(<QuotaSection quota={QUOTA} onTopUp={() => {}} />);
    expect(screen.getByText("12.50积分 / 100.00积分")).toBeTruthy();
    expect(screen.getByText("3.00积分 / 0.00积分")).toBeTruthy();
    expect(bar("API 额度")?.dataset.tone).toBe("danger");
    expect(bar("生图额度")?.style.width).toBe("100%");
  });

  it("an unlimited plan shows 无限制 for API credit and still the image bar", () => {
    render(<QuotaSection quota={{ ...QUOTA, quotaType: "unlimited", toolUsagePercent: 20 }} onTopUp={() => {}} />);
    expect(screen.getByText("无限制")).toBeTruthy();
    expect(bar("API 额度")).toBeNull();
    expect(bar("生图额度")?.className).toContain("bg-primary/50");
  });

  it.each([
    [80, "warning", "bg-warning"],
    [80.5, "danger", "bg-danger"],
    [30, "calm", "bg-info"],
  ])("an API share of %s is in the %s colour", (usagePercent, tone, colour) => {
    render(<QuotaSection quota={{ ...QUOTA, usagePercent }} onTopUp={() => {}} />);
    expect(bar("API 额度")?.dataset.tone).toBe(tone);
    expect(bar("API 额度")?.className).toContain(colour);
  });

  it("waits for the quota with 加载中...", () => {
    render(<QuotaSection quota={null} onTopUp={() => {}} />);
    expect(screen.getByText("配额信息")).toBeTruthy();
    expect(screen.getByText("加载中...")).toBeTruthy();
  });
});
