// A weekly line chart of the growth section, drawn as React SVG elements: grid lines and value
// labels at the lowest, middle and highest value, week labels below.
import { chartValueLabel, weekLabel } from "./blogger-figures";

const CHART = { width: 600, height: 120, top: 10, right: 10, bottom: 24, left: 50 } as const;
const CROWDED_FROM = 9;

export interface ChartPoint {
  week: string;
  value: number;
}

/** Which week labels a chart of `count` points draws: all up to 8, else every second and the last. */
export function drawnWeekLabels(count: number): boolean[] {
  return Array.from({ length: count }, (_, index) => count < CROWDED_FROM || index % 2 === 0 || index === count - 1);
}

function chartGeometry(points: readonly ChartPoint[]) {
  const values = points.map((point) => point.value);
  const min = Math.min(...values);
  const max = Math.max(...values);
  const span = max - min;
  const innerWidth = CHART.width - CHART.left - CHART.right;
  const innerHeight = CHART.height - CHART.top - CHART.bottom;
  const x = (index: number) => CHART.left + (points.length > 1 ? (index / (points.length - 1)) * innerWidth : innerWidth / 2);
  const y = (value: number) => CHART.top + innerHeight - (span > 0 ? ((value - min) / span) * innerHeight : innerHeight / 2);
  const drawn = drawnWeekLabels(points.length);
  return {
    line: points.map((point, index) => `${x(index).toFixed(1)},${y(point.value).toFixed(1)}`).join(" "),
    ticks: [max, (min + max) / 2, min].map((value) => ({ y: y(value), label: chartValueLabel(value, span) })),
    weeks: points.flatMap((point, index) => (drawn[index] ? [{ x: x(index), label: weekLabel(point.week) }] : [])),
  };
}

export function GrowthChart({ title, points, color }: { title: string; points: readonly ChartPoint[]; color: string }) {
  if (points.length < 2) {
    return (
      <figure aria-label={title} className="flex h-[120px] items-center justify-center rounded-lg border border-dashed text-xs text-muted-foreground">
        数据不足
      </figure>
    );
  }
  const { line, ticks, weeks } = chartGeometry(points);
  return (
    <figure aria-label={title} className="flex flex-col gap-1">
      <figcaption className="text-xs font-medium text-muted-foreground">{title}</figcaption>
      <svg viewBox={`0 0 ${CHART.width} ${CHART.height}`} width="100%" role="img" aria-label={title} className="max-w-[600px] overflow-visible">
        {ticks.map((tick, index) => (
          <g key={index}>
            <line x1={CHART.left} x2={CHART.width - CHART.right} y1={tick.y} y2={tick.y} stroke="currentColor" strokeOpacity={0.12} strokeDasharray="3 3" />
            <text x={CHART.left - 6} y={tick.y + 3} textAnchor="end" fontSize={10} fill="currentColor" fillOpacity={0.55}>
              {tick.label}
            </text>
          </g>
        ))}
        <polyline points={line} fill="none" stroke={color} strokeWidth={2} strokeLinejoin="round" strokeLinecap="round" />
        {weeks.map((week, index) => (
          <text key={index} x={week.x} y={CHART.height - 6} textAnchor="middle" fontSize={10} fill="currentColor" fillOpacity={0.55}>
            {week.label}
          </text>
        ))}
      </svg>
    </figure>
  );
}
