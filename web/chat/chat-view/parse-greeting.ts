// An agent's greeting split into an introduction and capability cards. Greetings are written by
// hand in many shapes ("【写文案】…", "- 选题：…", "诊断 — …"), so a line becomes a card only when
// it looks like a list of capabilities, not just because it holds a colon.

export interface GreetingCard {
  title: string;
  description: string;
}

export interface ParsedGreeting {
  intro: string;
  cards: GreetingCard[];
}

// A "-" or "•" standing as a word of its own starts a new line.
const INLINE_BULLET = /(^|\s)([-•])(?=\s)/g;
const LEADING_BULLET = /^[-•]\s+/;
const BRACKET_CARD = /^【([^】]{2,20})】\s*(.+)$/;
const SEPARATED_CARD = /^(.{2,25}?)(?:[:：]|\s+[-—–]+|[-—–]+\s+)\s*(.+)$/;
const BRACKETS = /【[^】]*】/;
const COLON = /[:：]/;
const CAPABILITY_HEADING = /我能帮你做什么[:：]?/g;
// A first line such as "你好，我是小红书运营助手：…" introduces the agent; it is no card.
const LONGEST_FIRST_TITLE = 15;

function cardOf(line: string): GreetingCard | null {
  const match = BRACKET_CARD.exec(line) ?? SEPARATED_CARD.exec(line);
  if (!match) return null;
  const title = (match[1] ?? "").trim();
  const description = (match[2] ?? "").trim();
  return title.length >= 2 && description !== "" ? { title, description } : null;
}

export function parseGreeting(greeting: string): ParsedGreeting {
  const lines = greeting
    .replace(INLINE_BULLET, "\n$2")
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== "");

  const cards: GreetingCard[] = [];
  const introLines: string[] = [];
  lines.forEach((line, index) => {
    const bullet = LEADING_BULLET.test(line);
    const text = bullet ? line.replace(LEADING_BULLET, "") : line;
    const card = cardOf(text);
    const introducesAgent = index === 0 && card !== null && (card.title.includes("我是") || card.title.length > LONGEST_FIRST_TITLE);
    const listLike = bullet || cards.length > 0 || COLON.test(text) || BRACKETS.test(text);
    if (card && !introducesAgent && listLike) cards.push(card);
    else introLines.push(bullet ? `- ${text}` : text);
  });

  return { intro: introLines.join("\n").replace(CAPABILITY_HEADING, "").trim(), cards };
}
