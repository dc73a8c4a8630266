// The suggestion log of a long collection, as the service sends it: every message a step with
// eight words, five of them never seen before and three seen already (drawn from a seeded
// generator), the running total of distinct words, and the service's ten most frequent words.
const PER_MESSAGE = 8;
const NEW_PER_MESSAGE = 5;
const STEMS = ["露营", "徒步", "野餐", "骑行", "钓鱼", "滑雪", "潜水", "登山"];
const SUFFIXES = ["推荐", "教程", "平替", "测评", "怎么选", "新手", "避坑", "排行榜", "女生", "学生党", "清单", "攻略"];

function generator(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

/** The messages' data texts, until `words` distinct words were sent. */
export function logMessages(words) {
  const next = generator(20_000);
  const sent = [];
  const counts = new Map();
  const messages = [];
  const wordOf = (index) => `${STEMS[index % STEMS.length]}${SUFFIXES[Math.floor(index / STEMS.length) % SUFFIXES.length]}${index}`;
  while (sent.length < words) {
    const batch = [];
    for (let i = 0; i < NEW_PER_MESSAGE && sent.length < words; i++) {
      const word = wordOf(sent.length);
      sent.push(word);
      batch.push(word);
    }
    const fresh = batch.length;
    while (batch.length < PER_MESSAGE && sent.length > fresh) batch.push(sent[Math.floor(next() * (sent.length - fresh))]);
    for (const word of batch) counts.set(word, (counts.get(word) ?? 0) + 1);
    // The service keeps its own ranking; a cheap stand-in of it is enough here.
    const top = [...batch].sort((a, b) => counts.get(b) - counts.get(a)).slice(0, 10).map((word) => [word, counts.get(word)]);
    messages.push(JSON.stringify({ text: `第 ${messages.length + 1} 步：找到 ${batch.length} 个词，新增 ${fresh} 个`, data: { words: batch, new: fresh, total: sent.length, highFreqTop10: top } }));
  }
  return messages;
}
