// The benchmark's drafts as the data service stores them: titles, bodies and topics drawn by a
// seeded generator (every run shows the same), a third with pictures, a quarter published.
import { SENTENCES, T0, TITLE_SHAPES, TOPICS } from "../support/draft-texts.mjs";

function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
  return { int: (from, to) => from + Math.floor(next() * (to - from + 1)), pick: (items) => items[Math.floor(next() * items.length)] };
}

/** `count` service rows, newest first once the service sorts them. */
export function draftRows(count, seed = 9) {
  const r = generator(seed);
  return Array.from({ length: count }, (_, i) => {
    const topic = r.pick(TOPICS);
    const updated = T0 - r.int(0, 200) * 86_400_000 - i * 1000;
    return {
      id: i + 1,
      title: r.pick(TITLE_SHAPES).replace("{t}", topic),
      content: Array.from({ length: r.int(0, 6) }, () => r.pick(SENTENCES)).join(""),
      // Names the stand-in answers with a small picture of its own.
      images: i % 3 === 0 ? Array.from({ length: r.int(1, 4) }, (_, n) => `bench-${i}-${n}.png`) : [],
      tags: [topic, r.pick(TOPICS)].filter((tag, index, all) => all.indexOf(tag) === index),
      status: i % 4 === 0 ? "published" : "draft",
      created_at: new Date(updated - 3_600_000).toISOString(),
      updated_at: new Date(updated).toISOString(),
    };
  });
}
