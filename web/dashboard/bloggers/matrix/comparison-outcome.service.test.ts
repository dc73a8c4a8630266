// A finished comparison archived in the data service stand-in and its advice written into the
// memory service stand-in.
import { describe, expect, it, vi } from "vitest";

import { useMemoryStandIn } from "../../../lib/testing/memory-stand-in";
import { useFakeService } from "../../../lib/xiaohongshu-api/test-support/fake-service";
import { archiveComparison, writeComparisonAdvice } from "./comparison-outcome";
import type { ComparisonReport } from "./comparison-report";

vi.mock("../../../lib/shell", () => import("../../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../../lib/build-env", () => import("../../../lib/xiaohongshu-api/test-support/service-build-env"));

const service = useFakeService({ eachCase: "reset" });
const memory = useMemoryStandIn();

const REPORT: ComparisonReport = { coverStyle: "大字封面", recommendation: { learnFrom: [{ blogger: "甲", what: "清单结构" }], avoid: [], myStrategy: "清单 + 实测" } };
const proofPoints = () => (memory().state.snapshot() as { global: { preferences: Record<string, string> } }).global.preferences["proof-points"];

describe("archiveComparison", () => {
  it("stores ids, names and the report as JSON texts, with the strategy as summary", async () => {
    expect(await archiveComparison(REPORT, ["a", "b"], ["甲", "乙"])).toBe(true);
    const { benchmarkReports } = service.control.state() as { benchmarkReports: Record<string, unknown>[] };
    expect(benchmarkReports).toEqual([
      expect.objectContaining({ blogger_ids: '["a","b"]', blogger_names: '["甲","乙"]', report_data: JSON.stringify(REPORT), summary: "清单 + 实测" }),
    ]);
  });

  it("answers false, without throwing, when the archive is down", async () => {
    service.control.addFault({ route: "POST /v1/benchmark/reports", cutSocket: true });
    expect(await archiveComparison(REPORT, ["a", "b"], ["甲", "乙"])).toBe(false);
  });
});

describe("writeComparisonAdvice", () => {
  const ADVICE = "## 对标对比分析（甲 vs 乙）\n可迁移策略:\n- 学 甲: 清单结构\n我的策略: 清单 + 实测";
  it.each<[string, string, string]>([
    ["after what the user keeps in the preference", "真实测评", `真实测评\n\n${ADVICE}`],
    [
      "over the earlier advice of the same bloggers, beside other comparisons",
      "真实测评\n\n## 对标对比分析（甲 vs 乙）\n我的策略: 旧的\n\n## 对标对比分析（丙 vs 丁）\n我的策略: 另一组",
      `真实测评\n\n${ADVICE}\n\n## 对标对比分析（丙 vs 丁）\n我的策略: 另一组`,
    ],
  ])("writes the advice %s", async (_case, existing, written) => {
    memory().seed({ global: { preferences: { "proof-points": existing } } });
    expect(await writeComparisonAdvice(REPORT, ["甲", "乙"])).toBe(true);
    expect(proofPoints()).toBe(written);
  });

  it("writes nothing when the report has no advice", async () => {
    expect(await writeComparisonAdvice({ coverStyle: "大字封面" }, ["甲", "乙"])).toBe(true);
    expect(memory().requests.filter((request) => request.method === "POST")).toEqual([]);
  });

  it.each<[string, { path: string; method: string; status: number }]>([
    ["the profile cannot be read", { path: "/api/global", method: "GET", status: 500 }],
    ["the preference cannot be written", { path: "/api/global/preferences", method: "POST", status: 500 }],
  ])("keeps the old text and answers false when %s", async (_case, failure) => {
    memory().seed({ global: { preferences: { "proof-points": "旧的" } } });
    await memory().fail(failure);
    expect(await writeComparisonAdvice(REPORT, ["甲", "乙"])).toBe(false);
    expect(proofPoints()).toBe("旧的");
  });
});
