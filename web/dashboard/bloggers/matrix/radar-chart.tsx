// "能力雷达": the bloggers' polygons over four rings and one axis per dimension, drawn as React
// SVG elements, with the legend beneath.
import {
  pointsText,
  RADAR_CENTER,
  RADAR_LABEL_RADIUS,
  RADAR_RADIUS,
  RADAR_RINGS,
  RADAR_SIZE,
  radarPoint,
  type RadarSeries,
  seriesPoints,
} from "./radar";

function ringPoints(count: number, radius: number): string {
  return pointsText(Array.from({ length: count }, (_, k) => radarPoint(k, count, radius)));
}

function labelAnchor(x: number): "start" | "middle" | "end" {
  if (Math.abs(x - RADAR_CENTER) < 4) return "middle";
  return x > RADAR_CENTER ? "start" : "end";
}

export function RadarChart({ dimensions, series }: { dimensions: readonly string[]; series: readonly RadarSeries[] }) {
  if (dimensions.length < 3) return <p className="py-8 text-center text-xs text-muted-foreground">维度不足</p>;
  const count = dimensions.length;
  return (
    <div className="flex flex-col items-center gap-3 px-10 pt-2">
      <svg
        width={RADAR_SIZE}
        height={RADAR_SIZE}
        viewBox={`0 0 ${RADAR_SIZE} ${RADAR_SIZE}`}
        role="img"
        aria-label={`能力雷达：${dimensions.join("、")}`}
        className="overflow-visible"
      >
        {RADAR_RINGS.map((radius) => (
          <polygon key={radius} points={ringPoints(count, radius)} fill="none" stroke="currentColor" strokeOpacity={0.12} />
        ))}
        {dimensions.map((dimension, k) => {
          const end = radarPoint(k, count, RADAR_RADIUS);
          const label = radarPoint(k, count, RADAR_LABEL_RADIUS);
          return (
            <g key={k} data-testid="radar-axis">
              <line x1={RADAR_CENTER} y1={RADAR_CENTER} x2={end.x} y2={end.y} stroke="currentColor" strokeOpacity={0.12} />
              <text x={label.x} y={label.y} textAnchor={labelAnchor(label.x)} dominantBaseline="middle" className="fill-muted-foreground text-[11px]">
                {dimension}
              </text>
            </g>
          );
        })}
        {series.map((entry) => {
          const points = seriesPoints(entry.scores);
          return (
            <g key={entry.nickname} data-testid="radar-series" aria-label={entry.nickname}>
              <polygon points={pointsText(points)} fill={entry.color} fillOpacity={0.12} stroke={entry.color} strokeWidth={1.5} />
              {points.map((point, k) => (
                <circle key={k} cx={point.x} cy={point.y} r={2.5} fill={entry.color} />
              ))}
            </g>
          );
        })}
      </svg>
      <ul aria-label="雷达图例" className="flex flex-wrap justify-center gap-x-4 gap-y-1 text-xs">
        {series.map((entry) => (
          <li key={entry.nickname} className="flex items-center gap-1.5">
            <span aria-hidden className="size-2.5 rounded-full" style={{ backgroundColor: entry.color }} />
            {entry.nickname}
          </li>
        ))}
      </ul>
    </div>
  );
}
