import { useId } from "react";

/** A faint fractal noise over the page, drawn in place by an SVG filter: nothing is fetched. */
export function PaperTexture() {
  const filterId = `paper-noise-${useId().replace(/:/g, "")}`;
  return (
    <svg aria-hidden="true" className="pointer-events-none fixed inset-0 h-full w-full opacity-[0.07] mix-blend-multiply">
      <filter id={filterId}>
        <feTurbulence type="fractalNoise" baseFrequency="0.85" numOctaves="3" stitchTiles="stitch" />
        <feColorMatrix type="saturate" values="0" />
      </filter>
      <rect width="100%" height="100%" filter={`url(#${filterId})`} />
    </svg>
  );
}
