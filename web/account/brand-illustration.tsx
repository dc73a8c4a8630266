import { useEffect, useId, useRef } from "react";

import { backOut, bounceOut, cubicBezier, easeOutQuad, lerp, linear, pause, tween } from "./brand-motion";

const SVG_NS = "http://www.w3.org/2000/svg";
const CENTRE = { x: 400, y: 400 };
const CONFETTI_COUNT = 30;
const CONFETTI_COLOURS = ["#0984e3", "#e84393", "#fdcb6e"];
const textEase = cubicBezier(0.175, 0.885, 0.32, 1.275);

interface Pose {
  x: number;
  y: number;
  rotate: number;
  scale: number;
  opacity: number;
}

function place(element: SVGElement | null, pose: Pose) {
  if (!element) return;
  element.setAttribute("transform", `translate(${pose.x} ${pose.y}) rotate(${pose.rotate}) scale(${pose.scale})`);
  element.setAttribute("opacity", String(pose.opacity));
}

interface Scene {
  bag: SVGGElement | null;
  dress: SVGGElement | null;
  shirt: SVGGElement | null;
  name: SVGGElement | null;
  slogan: SVGGElement | null;
  confetti: SVGGElement | null;
}

function makeConfetti(layer: SVGGElement): SVGCircleElement[] {
  return Array.from({ length: CONFETTI_COUNT }, () => {
    const disc = document.createElementNS(SVG_NS, "circle");
    disc.setAttribute("r", String(2 + Math.random() * 4));
    disc.setAttribute("fill", CONFETTI_COLOURS[Math.floor(Math.random() * CONFETTI_COLOURS.length)] ?? "#e84393");
    disc.setAttribute("cx", String(CENTRE.x));
    disc.setAttribute("cy", String(CENTRE.y));
    disc.setAttribute("opacity", "0");
    disc.style.mixBlendMode = "multiply";
    layer.appendChild(disc);
    return disc;
  });
}

/** Sends every disc from the centre to a random point 100 to 280 away while it fades out. */
function burstConfetti(discs: SVGCircleElement[], signal: AbortSignal) {
  const targets = discs.map(() => {
    const angle = Math.random() * Math.PI * 2;
    const distance = 100 + Math.random() * 180;
    return { x: CENTRE.x + Math.cos(angle) * distance, y: CENTRE.y + Math.sin(angle) * distance };
  });
  return tween(
    800,
    easeOutQuad,
    (k) =>
      discs.forEach((disc, i) => {
        const to = targets[i] ?? CENTRE;
        disc.setAttribute("cx", String(lerp(CENTRE.x, to.x, k)));
        disc.setAttribute("cy", String(lerp(CENTRE.y, to.y, k)));
        disc.setAttribute("opacity", String(1 - k));
      }),
    signal,
  );
}

const hiddenClothes = (): Pose => ({ ...CENTRE, rotate: 0, scale: 0, opacity: 1 });
const hiddenText = (y: number): Pose => ({ x: 0, y, rotate: 0, scale: 0.2, opacity: 0 });
const NAME_Y = 0;
const SLOGAN_Y = 44;

/** One run: the bag drops and shakes, the clothes and confetti burst out, the name appears, all fades. */
async function playOnce(scene: Scene, signal: AbortSignal) {
  const bag: Pose = { x: CENTRE.x, y: -150, rotate: 0, scale: 1, opacity: 1 };
  const dress = hiddenClothes();
  const shirt = hiddenClothes();
  const name = hiddenText(NAME_Y);
  const slogan = hiddenText(SLOGAN_Y);
  const draw = () => {
    place(scene.bag, bag);
    place(scene.dress, dress);
    place(scene.shirt, shirt);
    place(scene.name, name);
    place(scene.slogan, slogan);
  };
  draw();
  const confetti = scene.confetti ? makeConfetti(scene.confetti) : [];

  try {
    const move = (change: (k: number) => void) => (k: number) => {
      change(k);
      draw();
    };
    await tween(800, bounceOut, move((k) => (bag.y = lerp(-150, CENTRE.y, k))), signal);
    await pause(200, signal);
    await tween(500, linear, move((k) => (bag.rotate = Math.sin(k * Math.PI * 6) * 8 * (1 - k))), signal);
    if (signal.aborted) return;

    for (const disc of confetti) disc.setAttribute("opacity", "1");
    const burst = Promise.all([
      tween(
        900,
        backOut,
        move((k) => {
          Object.assign(dress, { x: lerp(400, 250, k), y: lerp(400, 300, k), rotate: -15 * k, scale: 1.2 * k });
          Object.assign(shirt, { x: lerp(400, 550, k), y: lerp(400, 300, k), rotate: 15 * k, scale: 1.2 * k });
        }),
        signal,
      ),
      tween(600, easeOutQuad, move((k) => (bag.scale = lerp(1, 0.7, k))), signal),
      burstConfetti(confetti, signal),
    ]);
    const showText = (pose: Pose) =>
      tween(1000, textEase, move((k) => Object.assign(pose, { scale: lerp(0.2, 1, k), opacity: Math.min(1, k) })), signal);
    const texts = (async () => {
      await pause(800, signal);
      const nameShown = showText(name);
      await pause(200, signal);
      await Promise.all([nameShown, showText(slogan)]);
    })();
    await Promise.all([burst, texts]);

    await pause(4000, signal);
    const fading = [dress, shirt, name, slogan, bag];
    await tween(600, linear, move((k) => fading.forEach((pose) => (pose.opacity = 1 - k))), signal);
    await pause(800, signal);
  } finally {
    for (const disc of confetti) disc.remove();
  }
}

/** The sign-in pages' animated scene: a shopping bag that unpacks the brand, over and over. */
export function BrandIllustration({ productName = "Tolvane" }: { productName?: string }) {
  const idBase = useId().replace(/[^a-zA-Z0-9]/g, "");
  const bagFill = `brand-bag-${idBase}`;
  const frame = `brand-frame-${idBase}`;
  const bag = useRef<SVGGElement>(null);
  const dress = useRef<SVGGElement>(null);
  const shirt = useRef<SVGGElement>(null);
  const name = useRef<SVGGElement>(null);
  const slogan = useRef<SVGGElement>(null);
  const confetti = useRef<SVGGElement>(null);

  useEffect(() => {
    const controller = new AbortController();
    const scene = () => ({
      bag: bag.current,
      dress: dress.current,
      shirt: shirt.current,
      name: name.current,
      slogan: slogan.current,
      confetti: confetti.current,
    });
    void (async () => {
      await pause(500, controller.signal);
      while (!controller.signal.aborted) await playOnce(scene(), controller.signal);
    })();
    return () => controller.abort();
  }, []);

  return (
    // The background discs may reach past the frame (clipped, their edges would show); what
    // moves stays inside it, so the bag drops in from above the picture, not from above the page.
    <svg
      viewBox="0 0 800 600"
      overflow="visible"
      className="h-auto w-full max-w-[640px]"
      role="img"
      aria-label={`${productName} UNBOX YOUR STYLE`}
    >
      <defs>
        <linearGradient id={bagFill} x1="0" y1="0" x2="0" y2="1">
          <stop offset="0%" stopColor="#fdcb6e" />
          <stop offset="100%" stopColor="#fab1a0" />
        </linearGradient>
        <clipPath id={frame}>
          <rect width="800" height="600" />
        </clipPath>
      </defs>

      <circle cx="100" cy="100" r="150" fill="#e84393" opacity="0.05" />
      <circle cx="700" cy="500" r="200" fill="#0984e3" opacity="0.05" />

      <g clipPath={`url(#${frame})`}>
        <g ref={confetti} />

        <g ref={dress} transform="translate(400 400) scale(0)">
          <path d="M-13 -44 L13 -44 L19 -14 L44 44 Q0 53 -44 44 L-19 -14 Z" fill="#e84393" />
          <path d="M-13 -44 L-17 -57 M13 -44 L17 -57" stroke="#e84393" strokeWidth="4" strokeLinecap="round" />
          <path d="M-19 -14 Q0 -7 19 -14" stroke="#fff" strokeOpacity="0.6" strokeWidth="3" fill="none" />
        </g>

        <g ref={shirt} transform="translate(400 400) scale(0)">
          <path d="M-17 -44 Q0 -34 17 -44 L44 -26 L33 -4 L21 -11 L21 44 L-21 44 L-21 -11 L-33 -4 L-44 -26 Z" fill="#0984e3" />
          <path d="M-17 -44 Q0 -28 17 -44" stroke="#fff" strokeOpacity="0.6" strokeWidth="3" fill="none" />
        </g>

        <g ref={bag} transform="translate(400 -150)">
          <path d="M-38 -58 C-38 -112 38 -112 38 -58" stroke="#d63031" strokeWidth="9" fill="none" strokeLinecap="round" />
          <rect x="-72" y="-60" width="144" height="140" rx="14" fill={`url(#${bagFill})`} />
          <circle cx="0" cy="10" r="28" fill="#fff" />
          <text x="0" y="21" textAnchor="middle" fontSize="32" fontWeight="900" fill="#d63031">
            S
          </text>
        </g>

        <g transform="translate(400 250)">
          <g ref={name} transform={`translate(0 ${NAME_Y}) scale(0.2)`} opacity="0">
            <text textAnchor="middle" fontSize="64" fontWeight="900" fill="#2d3436">
              {productName}
            </text>
          </g>
          <g ref={slogan} transform={`translate(0 ${SLOGAN_Y}) scale(0.2)`} opacity="0">
            <text textAnchor="middle" fontSize="16" fontWeight="500" fill="#e84393" letterSpacing="4">
              UNBOX YOUR STYLE
            </text>
          </g>
        </g>
      </g>
    </svg>
  );
}
