// Where a page benchmark's clicks spend their frames: a Chromium trace (through CDP) over one call
// of the bench page, and for each click the renderer main thread's self time by phase from the
// click to the end of the first commit after it (the frame that shows it), with the elements each
// style recalculation touched and the objects each layout found dirty; raster runs on worker
// threads after that frame and is summed apart.
const CATEGORIES = ["devtools.timeline", "disabled-by-default-devtools.timeline", "blink", "cc", "benchmark"].join(",");

/** Runs window.__bench[run](argument) traced; answers the trace's events. */
export async function traceCall(page, run, argument) {
  const session = await page.context().newCDPSession(page);
  const events = [];
  session.on("Tracing.dataCollected", ({ value }) => events.push(...value));
  const complete = new Promise((resolve) => session.once("Tracing.tracingComplete", resolve));
  await session.send("Tracing.start", { categories: CATEGORIES, transferMode: "ReportEvents" });
  await page.evaluate(([name, given]) => window.__bench[name](given), [run, argument]);
  await session.send("Tracing.end");
  await complete;
  await session.detach();
  return events;
}

const PHASES = [
  ["script", /^(FunctionCall|EventDispatch|RunMicrotasks|TimerFire|FireAnimationFrame|EvaluateScript|v8\.|V8\.)|GC/],
  ["style", /^(UpdateLayoutTree|ScheduleStyleRecalculation)$|Style/],
  ["layout", /^Layout$|performLayout|^InlineNode::/],
  ["prepaint", /PrePaint/],
  ["paint", /Paint/],
  ["layerize", /^Layerize$|Layer|Composit/],
  ["commit", /commit/i],
];
const phaseOf = (name) => PHASES.find(([, pattern]) => pattern.test(name))?.[0] ?? "other";
export const PHASE_NAMES = [...PHASES.map(([name]) => name), "other"];
// How many of the costliest trace events a mean names.
const TOP_EVENTS = 8;

/**
 * Per event of `type` dispatched in `events` (a click, a scroll): { frameMs, phases: { name: ms },
 * events: { trace event name: self ms }, styleElements, layoutObjects, rasterMs }, from the event to
 * the end of the next commit.
 */
export function clickFrames(events, type = "click") {
  const clicks = events.filter((e) => e.ph === "X" && e.name === "EventDispatch" && e.args?.data?.type === type).sort((a, b) => a.ts - b.ts);
  if (clicks.length === 0) return [];
  const { pid, tid } = clicks[0];
  const main = events.filter((e) => e.pid === pid && e.tid === tid && e.ph === "X" && e.dur !== undefined).sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const self = new Map();
  const open = [];
  for (const event of main) {
    while (open.length > 0 && open.at(-1).ts + open.at(-1).dur <= event.ts) open.pop();
    self.set(event, event.dur);
    const parent = open.at(-1);
    if (parent) self.set(parent, self.get(parent) - event.dur);
    open.push(event);
  }
  const raster = events.filter((e) => e.ph === "X" && e.name === "RasterTask");
  const commitAfter = (ts) => main.find((e) => e.name === "Commit" && e.ts > ts);
  // Of the events shown by one frame (a scroll is dispatched twice: by the page, then by the
  // browser in the next frame), the first one is kept, timed to that frame.
  const firsts = clicks.filter((click, index) => index === 0 || commitAfter(clicks[index - 1].ts) !== commitAfter(click.ts));
  return firsts.map((click, index) => {
    const next = firsts[index + 1]?.ts ?? Infinity;
    const commit = main.find((e) => e.name === "Commit" && e.ts > click.ts && e.ts < next);
    const end = commit ? commit.ts + commit.dur : next;
    const inFrame = main.filter((e) => e.ts >= click.ts && e.ts < end);
    const phases = Object.fromEntries(PHASE_NAMES.map((name) => [name, 0]));
    const byName = {};
    for (const event of inFrame) {
      if (event.name === "RunTask") continue;
      phases[phaseOf(event.name)] += self.get(event) / 1000;
      byName[event.name] = (byName[event.name] ?? 0) + self.get(event) / 1000;
    }
    return {
      frameMs: (end - click.ts) / 1000,
      phases,
      events: byName,
      styleElements: inFrame.filter((e) => e.name === "UpdateLayoutTree").map((e) => e.args?.elementCount ?? 0),
      layoutObjects: inFrame.filter((e) => e.name === "Layout").map((e) => `${e.args?.beginData?.dirtyObjects}/${e.args?.beginData?.totalObjects}`),
      rasterMs: raster.filter((e) => e.ts >= end && e.ts < next).reduce((sum, e) => sum + e.dur, 0) / 1000,
    };
  });
}

/** Prints the mean per click (or other event) and each one's style and layout sizes. */
export function printClickFrames(title, frames, what = "click") {
  const mean = (pick) => frames.reduce((sum, frame) => sum + pick(frame), 0) / frames.length;
  console.log(`\n${title}: mean of ${frames.length} ${what}s, ${what} to the end of the frame's commit, main-thread self time`);
  console.log(`  frame ${mean((f) => f.frameMs).toFixed(2)} ms = ${PHASE_NAMES.map((name) => `${name} ${mean((f) => f.phases[name]).toFixed(2)}`).join(", ")}; raster after it ${mean((f) => f.rasterMs).toFixed(2)} ms`);
  // The trace events that took the most of it, by name.
  const events = {};
  for (const frame of frames) for (const [name, ms] of Object.entries(frame.events)) events[name] = (events[name] ?? 0) + ms / frames.length;
  const costliest = Object.entries(events).sort((a, b) => b[1] - a[1]).slice(0, TOP_EVENTS);
  console.log(`  costliest events: ${costliest.map(([name, ms]) => `${name} ${ms.toFixed(2)}`).join(", ")}`);
  // Each one's sizes, where there are few enough to read.
  if (frames.length > 20) return;
  console.log(`  elements restyled per ${what}: ${frames.map((f) => f.styleElements.join("+") || "0").join(" ")}`);
  console.log(`  objects laid out per ${what} (dirty/all): ${frames.map((f) => f.layoutObjects.join("+") || "0").join(" ")}`);
}
