import { type ReactNode, type RefObject, useEffect, useId, useRef } from "react";

import { BOUNCE, EASE, type Frame, lerp, pause, play, sampled, type Stop } from "./brand-motion";

// The picture is laid out in an 800 × 600 frame. Each moving piece is an HTML box of its own (a
// layer the web view composites) centred on the frame's origin and moved by its transform alone;
// a translate in percent of the box's own size keeps the moves in frame units at any width.
const FRAME = { width: 800, height: 600 };
const CENTRE = { x: 400, y: 400 };
const NAME_AT = { x: 400, y: 250 };
const SLOGAN_AT = { x: 400, y: 294 };
const CONFETTI_COUNT = 30;
// Blue, pink and yellow as multiplied onto the panel's paper (hsl(40 20% 96%)): the look the
// discs had with `mix-blend-mode: multiply`, without a blend that repaints all beneath them.
const CONFETTI_COLOURS = ["#097fd8", "#e1408c", "#f5c369"];

interface Pose {
  x: number;
  y: number;
  rotate: number;
  scale: number;
  opacity: number;
}

/** A piece's box in frame units and the scale its drawing is made at (the largest it is shown at, so it stays sharp). */
interface Box {
  width: number;
  height: number;
  drawnAt: number;
}

const BOXES = {
  bag: { width: 200, height: 260, drawnAt: 1 },
  clothes: { width: 140, height: 150, drawnAt: 1.2 },
  name: { width: 800, height: 120, drawnAt: 1 },
  slogan: { width: 800, height: 40, drawnAt: 1 },
} satisfies Record<string, Box>;

const percent = (part: number, whole: number) => `${(part / whole) * 100}%`;

function frameOf(box: Box, pose: Pose): Required<Frame> {
  const x = percent(pose.x, box.width);
  const y = percent(pose.y, box.height);
  return {
    transform: `translate(${x}, ${y}) rotate(${pose.rotate}deg) scale(${pose.scale / box.drawnAt})`,
    opacity: String(pose.opacity),
  };
}

interface Piece {
  element: RefObject<HTMLDivElement>;
  box: Box;
  start: Pose;
  pose: Pose;
}

function place(piece: Piece) {
  const element = piece.element.current;
  if (element) Object.assign(element.style, frameOf(piece.box, piece.pose));
}

/** Moves `piece` from its pose along `stops` (its progress over time) to `change(pose, 1)`. */
function move(
  piece: Piece,
  durationMs: number,
  stops: Stop[],
  change: (from: Pose, k: number) => Partial<Pose>,
  signal: AbortSignal,
) {
  const from = { ...piece.pose };
  const frames = stops.map(({ offset, k, easing }) => ({ offset, easing, ...frameOf(piece.box, { ...from, ...change(from, k) }) }));
  piece.pose = { ...from, ...change(from, 1) };
  return play(piece.element.current, frames, durationMs, signal);
}

/** The same move with one curve over the whole time. */
const ease = (easing: string): Stop[] => [
  { offset: 0, k: 0, easing },
  { offset: 1, k: 1, easing },
];

const SHAKE = sampled((k) => Math.sin(k * Math.PI * 6) * 8 * (1 - k), 48);

/** Sends discs from the centre to random points 100 to 280 away while they fade out. */
async function burstConfetti(layer: HTMLDivElement | null, signal: AbortSignal) {
  if (!layer) return;
  const discs = Array.from({ length: CONFETTI_COUNT }, () => {
    const radius = 2 + Math.random() * 4;
    const angle = Math.random() * Math.PI * 2;
    const distance = 100 + Math.random() * 180;
    const disc = document.createElement("div");
    Object.assign(disc.style, {
      position: "absolute",
      left: percent(CENTRE.x - radius, FRAME.width),
      top: percent(CENTRE.y - radius, FRAME.height),
      width: percent(2 * radius, FRAME.width),
      height: percent(2 * radius, FRAME.height),
      borderRadius: "50%",
      background: CONFETTI_COLOURS[Math.floor(Math.random() * CONFETTI_COLOURS.length)] ?? CONFETTI_COLOURS[1],
    });
    layer.appendChild(disc);
    const to = `translate(${percent(Math.cos(angle) * distance, 2 * radius)}, ${percent(Math.sin(angle) * distance, 2 * radius)})`;
    return { disc, to };
  });
  try {
    await Promise.all(
      discs.map(({ disc, to }) =>
        play(disc, [{ transform: "translate(0, 0)", opacity: "1", easing: EASE.outQuad }, { transform: to, opacity: "0" }], 800, signal),
      ),
    );
  } finally {
    for (const { disc } of discs) disc.remove();
  }
}

interface Scene {
  bag: Piece;
  dress: Piece;
  shirt: Piece;
  name: Piece;
  slogan: Piece;
  confetti: RefObject<HTMLDivElement>;
}

const STARTING = {
  bag: { x: CENTRE.x, y: -150, rotate: 0, scale: 1, opacity: 1 },
  clothes: { ...CENTRE, rotate: 0, scale: 0, opacity: 1 },
  name: { ...NAME_AT, rotate: 0, scale: 0.2, opacity: 0 },
  slogan: { ...SLOGAN_AT, rotate: 0, scale: 0.2, opacity: 0 },
} satisfies Record<string, Pose>;

function startingPoses(scene: Scene) {
  for (const piece of [scene.bag, scene.dress, scene.shirt, scene.name, scene.slogan]) {
    piece.pose = { ...piece.start };
    place(piece);
  }
}

/** One run: the bag drops and shakes, the clothes and confetti burst out, the name appears, all fades. */
async function playOnce(scene: Scene, signal: AbortSignal) {
  const { bag, dress, shirt, name, slogan } = scene;
  startingPoses(scene);
  await move(bag, 800, BOUNCE, (from, k) => ({ y: lerp(from.y, CENTRE.y, k) }), signal);
  await pause(200, signal);
  await move(bag, 500, SHAKE, (_, rotate) => ({ rotate }), signal);
  if (signal.aborted) return;

  const unpack = (piece: Piece, x: number, rotate: number) =>
    move(piece, 900, ease(EASE.backOut), (from, k) => ({ x: lerp(from.x, x, k), y: lerp(from.y, 300, k), rotate: rotate * k, scale: 1.2 * k }), signal);
  const show = (piece: Piece) => move(piece, 1000, ease(EASE.text), (_, k) => ({ scale: lerp(0.2, 1, k), opacity: k }), signal);
  const burst = Promise.all([
    unpack(dress, 250, -15),
    unpack(shirt, 550, 15),
    move(bag, 600, ease(EASE.outQuad), (_, k) => ({ scale: lerp(1, 0.7, k) }), signal),
    burstConfetti(scene.confetti.current, signal),
  ]);
  const texts = (async () => {
    await pause(800, signal);
    const nameShown = show(name);
    await pause(200, signal);
    await Promise.all([nameShown, show(slogan)]);
  })();
  await Promise.all([burst, texts]);

  await pause(4000, signal);
  await Promise.all(
    [dress, shirt, name, slogan, bag].map((piece) => move(piece, 600, ease(EASE.linear), (from, k) => ({ opacity: lerp(from.opacity, 0, k) }), signal)),
  );
  await pause(800, signal);
}

/** Runs the loop while the page is visible; a hidden page does nothing, and starts over once shown. */
function runWhileVisible(scene: Scene) {
  let running: AbortController | null = null;
  const start = () => {
    const controller = new AbortController();
    running = controller;
    void (async () => {
      startingPoses(scene);
      await pause(500, controller.signal);
      while (!controller.signal.aborted) await playOnce(scene, controller.signal);
    })();
  };
  const stop = () => {
    running?.abort();
    running = null;
  };
  const onVisibility = () => {
    if (document.visibilityState === "hidden") stop();
    else if (!running) start();
  };
  document.addEventListener("visibilitychange", onVisibility);
  onVisibility();
  return () => {
    document.removeEventListener("visibilitychange", onVisibility);
    stop();
  };
}

function PieceBox({ piece, children }: { piece: Piece; children: ReactNode }) {
  const { width, height, drawnAt } = piece.box;
  return (
    <div
      ref={piece.element}
      className="absolute will-change-transform"
      style={{
        left: percent(-width / 2, FRAME.width),
        top: percent(-height / 2, FRAME.height),
        width: percent(width, FRAME.width),
        height: percent(height, FRAME.height),
        // Where the run starts, so the first paint shows no piece out of place.
        ...frameOf(piece.box, piece.start),
      }}
    >
      <svg viewBox={`${-width / 2} ${-height / 2} ${width} ${height}`} overflow="visible" className="block h-full w-full">
        <g transform={`scale(${drawnAt})`}>{children}</g>
      </svg>
    </div>
  );
}

function usePiece(box: Box, start: Pose): Piece {
  const element = useRef<HTMLDivElement>(null);
  return useRef<Piece>({ element, box, start, pose: start }).current;
}

/** The sign-in pages' animated scene: a shopping bag that unpacks the brand, over and over. */
export function BrandIllustration({ productName = "Tolvane" }: { productName?: string }) {
  const bagFill = `brand-bag-${useId().replace(/[^a-zA-Z0-9]/g, "")}`;
  const bag = usePiece(BOXES.bag, STARTING.bag);
  const dress = usePiece(BOXES.clothes, STARTING.clothes);
  const shirt = usePiece(BOXES.clothes, STARTING.clothes);
  const name = usePiece(BOXES.name, STARTING.name);
  const slogan = usePiece(BOXES.slogan, STARTING.slogan);
  const confetti = useRef<HTMLDivElement>(null);

  useEffect(() => runWhileVisible({ bag, dress, shirt, name, slogan, confetti }), [bag, dress, shirt, name, slogan]);

  return (
    <div className="relative aspect-[4/3] w-full max-w-[640px]" role="img" aria-label={`${productName} UNBOX YOUR STYLE`}>
      {/* The background discs may reach past the frame (clipped, their edges would show). */}
      <svg viewBox="0 0 800 600" overflow="visible" className="absolute inset-0 h-full w-full">
        <circle cx="100" cy="100" r="150" fill="#e84393" opacity="0.05" />
        <circle cx="700" cy="500" r="200" fill="#0984e3" opacity="0.05" />
      </svg>

      {/* What moves stays inside the frame, so the bag drops in from above the picture, not from above the page. */}
      <div className="absolute inset-0 overflow-hidden">
        <div ref={confetti} className="absolute inset-0" />

        <PieceBox piece={dress}>
          <path d="M-13 -44 L13 -44 L19 -14 L44 44 Q0 53 -44 44 L-19 -14 Z" fill="#e84393" />
          <path d="M-13 -44 L-17 -57 M13 -44 L17 -57" stroke="#e84393" strokeWidth="4" strokeLinecap="round" />
          <path d="M-19 -14 Q0 -7 19 -14" stroke="#fff" strokeOpacity="0.6" strokeWidth="3" fill="none" />
        </PieceBox>

        <PieceBox piece={shirt}>
          <path d="M-17 -44 Q0 -34 17 -44 L44 -26 L33 -4 L21 -11 L21 44 L-21 44 L-21 -11 L-33 -4 L-44 -26 Z" fill="#0984e3" />
          <path d="M-17 -44 Q0 -28 17 -44" stroke="#fff" strokeOpacity="0.6" strokeWidth="3" fill="none" />
        </PieceBox>

        <PieceBox piece={bag}>
          <defs>
            <linearGradient id={bagFill} x1="0" y1="0" x2="0" y2="1">
              <stop offset="0%" stopColor="#fdcb6e" />
              <stop offset="100%" stopColor="#fab1a0" />
            </linearGradient>
          </defs>
          <path d="M-38 -58 C-38 -112 38 -112 38 -58" stroke="#d63031" strokeWidth="9" fill="none" strokeLinecap="round" />
          <rect x="-72" y="-60" width="144" height="140" rx="14" fill={`url(#${bagFill})`} />
          <circle cx="0" cy="10" r="28" fill="#fff" />
          <text x="0" y="21" textAnchor="middle" fontSize="32" fontWeight="900" fill="#d63031">
            S
          </text>
        </PieceBox>

        <PieceBox piece={name}>
          <text textAnchor="middle" fontSize="64" fontWeight="900" fill="#2d3436">
            {productName}
          </text>
        </PieceBox>
        <PieceBox piece={slogan}>
          <text textAnchor="middle" fontSize="16" fontWeight="500" fill="#e84393" letterSpacing="4">
            UNBOX YOUR STYLE
          </text>
        </PieceBox>
      </div>
    </div>
  );
}
