// A small trend line drawn as React SVG elements, for weekly snapshots and per-note like trends.
export interface SparklineProps {
  values: readonly number[];
  width: number;
  height: number;
  color?: string;
  label?: string;
  className?: string;
}

/** The polyline points of the values across width × height (1 px inset); empty below two values. */
export function sparklinePoints(values: readonly number[], width: number, height: number): string {
  if (values.length < 2) return "";
  const min = Math.min(...values);
  const max = Math.max(...values);
  const span = max - min || 1;
  const inner = height - 2;
  return values
    .map((value, index) => {
      const x = (index / (values.length - 1)) * width;
      const y = 1 + inner - ((value - min) / span) * inner;
      return `${x.toFixed(1)},${y.toFixed(1)}`;
    })
    .join(" ");
}

export function Sparkline({ values, width, height, color = "currentColor", label, className }: SparklineProps) {
  const points = sparklinePoints(values, width, height);
  return (
    <svg width={width} height={height} viewBox={`0 0 ${width} ${height}`} role={label ? "img" : undefined} aria-label={label} aria-hidden={label ? undefined : true} className={className}>
      {points && <polyline points={points} fill="none" stroke={color} strokeWidth={1.5} strokeLinejoin="round" strokeLinecap="round" />}
    </svg>
  );
}
