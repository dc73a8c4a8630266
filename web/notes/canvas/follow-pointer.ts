// Following the pointer after a press, wherever it goes on the page: `move` for each move, `end`
// once it is released or the browser takes it away. Answers the function that stops following.
export function followPointer(move: (event: PointerEvent) => void, end: (event: PointerEvent | null) => void): () => void {
  const released = (event: PointerEvent) => {
    stop();
    end(event);
  };
  const cancelled = () => {
    stop();
    end(null);
  };
  const stop = () => {
    window.removeEventListener("pointermove", move);
    window.removeEventListener("pointerup", released);
    window.removeEventListener("pointercancel", cancelled);
  };
  window.addEventListener("pointermove", move);
  window.addEventListener("pointerup", released);
  window.addEventListener("pointercancel", cancelled);
  return stop;
}
