// The brush benchmark's page. window.__bench.prepare(variant) shows, one per page load:
//   "editor": MaskedImageEditor on a 4000 × 3000 picture (made in the page, shown from a blob
//     address), with the brush chosen;
//   "floor": a bare canvas of the same shown size at the same place, drawing the same stroke the
//     same way (a segment per move, round caps, the same width and paint), and nothing else.
// Then window.__bench.stage() answers the drawing rectangle and arm() starts the clock: for every
// move with the button down, the time from its input to the end of the frame painted after it is
// kept; settled(n) resolves once n moves have theirs, and samples() answers them in order.
import { useEffect, useRef } from "react";
import { createRoot } from "react-dom/client";

import { MaskedImageEditor } from "../../../web/images/masked-editor/masked-image-editor";
import { BRUSH_RADIUS } from "../../../web/images/masked-editor/mask-geometry";
import "./styles.css";

type Variant = "editor" | "floor";

declare global {
  interface Window {
    __bench: {
      prepare(variant: Variant): Promise<void>;
      stage(): { x: number; y: number; width: number; height: number };
      arm(): void;
      settled(count: number): Promise<void>;
      samples(): number[];
    };
  }
}

const root = createRoot(document.getElementById("root")!);
const nextFrame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));
// A task posted from a frame's callback runs once that frame has been painted.
const afterThisFrame = () =>
  new Promise<void>((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(0);
  });

async function bigPicture(): Promise<string> {
  const canvas = new OffscreenCanvas(4000, 3000);
  const context = canvas.getContext("2d")!;
  const colours = ["#c83232", "#32a03c", "#3250dc", "#dcc832"];
  colours.forEach((colour, i) => {
    context.fillStyle = colour;
    context.fillRect((i % 2) * 2000, Math.floor(i / 2) * 1500, 2000, 1500);
  });
  for (let i = 0; i < 400; i++) {
    context.fillStyle = `hsl(${(i * 37) % 360} 60% 60%)`;
    context.fillRect((i * 97) % 4000, (i * 61) % 3000, 80, 80);
  }
  return URL.createObjectURL(await canvas.convertToBlob({ type: "image/png" }));
}

let stageRect = { x: 0, y: 0, width: 0, height: 0 };
const samples: number[] = [];
let measuring = false;
let waiting: { count: number; resolve: () => void } | null = null;

// Each move while the button is down: from its input time to the end of the frame painted after
// its handlers ran (the first frame that can show its paint).
window.addEventListener(
  "pointermove",
  (event) => {
    if (!measuring || event.buttons === 0) return;
    const input = event.timeStamp;
    requestAnimationFrame(() =>
      afterThisFrame().then(() => {
        samples.push(performance.now() - input);
        if (waiting && samples.length >= waiting.count) {
          waiting.resolve();
          waiting = null;
        }
      }),
    );
  },
  { capture: true },
);

function Floor({ rect }: { rect: typeof stageRect }) {
  const ref = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    const canvas = ref.current!;
    const ratio = window.devicePixelRatio || 1;
    canvas.width = Math.round(rect.width * ratio);
    canvas.height = Math.round(rect.height * ratio);
    const context = canvas.getContext("2d")!;
    context.strokeStyle = "#FF3B30";
    context.fillStyle = "#FF3B30";
    context.lineCap = "round";
    context.lineJoin = "round";
    context.lineWidth = 2 * BRUSH_RADIUS.initial * Math.min(canvas.width, canvas.height);
    let last: { x: number; y: number } | null = null;
    const point = (event: PointerEvent) => ({ x: ((event.clientX - rect.x) / rect.width) * canvas.width, y: ((event.clientY - rect.y) / rect.height) * canvas.height });
    canvas.onpointerdown = (event) => {
      canvas.setPointerCapture(event.pointerId);
      last = point(event);
    };
    canvas.onpointermove = (event) => {
      if (!last) return;
      const to = point(event);
      context.beginPath();
      context.moveTo(last.x, last.y);
      context.lineTo(to.x, to.y);
      context.stroke();
      last = to;
    };
    canvas.onpointerup = () => (last = null);
  }, [rect]);
  return (
    <canvas
      ref={ref}
      className="fixed touch-none"
      style={{ left: rect.x, top: rect.y, width: rect.width, height: rect.height, opacity: 0.45 }}
    />
  );
}

async function untilShown(): Promise<DOMRect> {
  for (;;) {
    const image = document.querySelector<HTMLImageElement>("[data-mask-stage] img");
    const rect = image?.getBoundingClientRect();
    if (image?.complete && rect && rect.width > 0) return rect;
    await nextFrame();
  }
}

window.__bench = {
  async prepare(variant) {
    const url = await bigPicture();
    // Both variants measure the editor's shown rectangle first, so the floor's canvas has its size.
    root.render(<MaskedImageEditor imageUrl={url} onClose={() => {}} />);
    const rect = await untilShown();
    stageRect = { x: rect.x, y: rect.y, width: rect.width, height: rect.height };
    if (variant === "floor") {
      root.render(<Floor rect={stageRect} />);
    } else {
      (Array.from(document.querySelectorAll("button")).find((button) => button.textContent === "笔刷") as HTMLButtonElement).click();
    }
    for (let i = 0; i < 10; i++) await nextFrame();
  },
  stage: () => stageRect,
  arm() {
    samples.length = 0;
    measuring = true;
  },
  settled(count) {
    if (samples.length >= count) return Promise.resolve();
    return new Promise((resolve) => (waiting = { count, resolve }));
  },
  samples: () => samples,
};
