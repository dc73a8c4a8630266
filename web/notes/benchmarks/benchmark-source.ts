// Who put a benchmark on the draft, told by the reference's `added_by`.

export type BenchmarkSource = "manual" | "blogger-analysis" | "topic-inherit" | "ai-suggested" | "my-account";

export const BENCHMARK_SOURCE_LABELS: Readonly<Record<BenchmarkSource, string>> = {
  manual: "手动",
  "blogger-analysis": "博主分析",
  "topic-inherit": "选题继承",
  "ai-suggested": "AI 推荐",
  "my-account": "我的账号",
};

const KEPT = new Set<string>(Object.keys(BENCHMARK_SOURCE_LABELS));

// "ai" and every "ai:<model>" are the agent's suggestions; anything unknown counts as added by hand.
export function benchmarkSource(addedBy: unknown): BenchmarkSource {
  if (typeof addedBy !== "string") return "manual";
  if (KEPT.has(addedBy)) return addedBy as BenchmarkSource;
  if (addedBy === "ai" || addedBy.startsWith("ai:")) return "ai-suggested";
  return "manual";
}
