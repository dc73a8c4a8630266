// A small seeded generator for the benchmarks' data, so every run draws the same names and texts.
export function generator(seed: number) {
  let state = seed >>> 0;
  const next = () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
  return {
    next,
    int: (from: number, to: number) => from + Math.floor(next() * (to - from + 1)),
    pick: <T,>(items: readonly T[]) => items[Math.floor(next() * items.length)]!,
  };
}
