// One step of a scroll back and forth: `step` px on in the current direction (1 down, -1 up),
// turning at either end. Answers the direction of the next step. The benchmarks driven through
// WebDriver send it into the page as text, so it uses nothing but its arguments.
export function scrollStep(area, direction, step) {
  const limit = area.scrollHeight - area.clientHeight;
  let top = area.scrollTop + direction * step;
  if (top > limit || top < 0) {
    direction = -direction;
    top = area.scrollTop + direction * step;
  }
  area.scrollTop = top;
  return direction;
}
