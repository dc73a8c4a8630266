// The library analysis' two charts: the content types as a pie and the 15 most used tags as bars.
// Only the chart kinds and parts used here are taken from ECharts; tooltips keep ECharts' own
// formatter, which writes the platform's tag names as text.
import { BarChart, PieChart } from "echarts/charts";
import { GridComponent, LegendComponent, TitleComponent, TooltipComponent } from "echarts/components";
import * as echarts from "echarts/core";
import { CanvasRenderer } from "echarts/renderers";
import ReactEChartsCore from "echarts-for-react/lib/core";
import { useMemo } from "react";

import type { TrendingAnalytics } from "../../lib/xiaohongshu-api";

echarts.use([PieChart, BarChart, GridComponent, LegendComponent, TitleComponent, TooltipComponent, CanvasRenderer]);

const TAG_LIMIT = 15;
const BAR_COLOUR = "#8b5cf6";
const PIE_COLOURS = ["#ec4899", "#3b82f6"];

function contentTypeOption(distribution: TrendingAnalytics["content_type_distribution"] | undefined) {
  return {
    color: PIE_COLOURS,
    tooltip: { trigger: "item" },
    legend: { bottom: 0 },
    series: [
      {
        type: "pie",
        radius: ["40%", "68%"],
        center: ["50%", "45%"],
        label: { formatter: "{b} {d}%" },
        data: [
          { name: "图文", value: distribution?.image ?? 0 },
          { name: "视频", value: distribution?.video ?? 0 },
        ],
      },
    ],
  };
}

function topTagsOption(tags: TrendingAnalytics["top_tags"] | undefined) {
  const top = (tags ?? []).slice(0, TAG_LIMIT);
  return {
    tooltip: { trigger: "axis" },
    grid: { left: 40, right: 16, top: 16, bottom: 72 },
    xAxis: { type: "category", data: top.map((entry) => entry.tag), axisLabel: { rotate: 45, interval: 0, fontSize: 10 } },
    yAxis: { type: "value", minInterval: 1 },
    series: [{ name: "出现次数", type: "bar", data: top.map((entry) => entry.count), itemStyle: { color: BAR_COLOUR }, barMaxWidth: 24 }],
  };
}

function ChartCard({ title, option }: { title: string; option: object }) {
  return (
    <figure role="figure" aria-label={title} className="flex min-w-0 flex-col gap-1 rounded-lg border bg-card p-3">
      <figcaption className="text-xs font-medium">{title}</figcaption>
      <ReactEChartsCore echarts={echarts} option={option} notMerge style={{ height: 240, width: "100%" }} />
    </figure>
  );
}

export function LibraryCharts({ analysis }: { analysis: TrendingAnalytics }) {
  const pie = useMemo(() => contentTypeOption(analysis.content_type_distribution), [analysis.content_type_distribution]);
  const bars = useMemo(() => topTagsOption(analysis.top_tags), [analysis.top_tags]);
  return (
    <div className="grid grid-cols-1 gap-3 lg:grid-cols-2">
      <ChartCard title="内容类型分布" option={pie} />
      <ChartCard title="TOP 15 标签" option={bars} />
    </div>
  );
}
