// What the live log of a suggestion collection adds up to, message by message: the stage the
// service is in, every word found (once), the latest finds, how many new words each step brings,
// the duplicate rate and the most frequent words. Each message costs work in proportion to its own
// words, however many words came before, so a long collection does not slow the page down.

export type CollectStage = "采集完成" | "深度挖掘" | "广度扫描";

/** What the panel shows for a stage; before the first stage line it shows "准备中". */
export const STAGE_CAPTIONS: Record<CollectStage, string> = {
  采集完成: "采集完成",
  深度挖掘: "正在深度挖掘",
  广度扫描: "正在广度扫描",
};

export const TICKER_SIZE = 8;
export const TICKER_PER_MESSAGE = 3;
export const NEW_WORD_WINDOW = 5;
export const HIGH_FREQ_SIZE = 10;

export interface FrequentWord {
  word: string;
  count: number;
}

export interface CollectLogChange {
  stage?: CollectStage;
  /** New words were appended to `words`. */
  words: boolean;
  total?: number;
  highFreq: boolean;
}

export function stageOf(text: string): CollectStage | null {
  if (text.includes("组合采集完成")) return "采集完成";
  if (text.includes("Phase 2") || text.includes("多层递归") || text.includes("深度挖掘")) return "深度挖掘";
  if (text.includes("Phase 1") || text.includes("字母汤")) return "广度扫描";
  return null;
}

interface Entry {
  word: string;
  count: number;
  /** When the word was first seen; breaks ties between equal counts. */
  order: number;
  ranked: boolean;
}

const ranksBefore = (a: Entry, b: Entry) => a.count > b.count || (a.count === b.count && a.order < b.order);

const isRecord = (value: unknown): value is Record<string, unknown> =>
  value !== null && typeof value === "object" && !Array.isArray(value);

const finite = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

export class CollectLog {
  stage: CollectStage | null = null;
  /** Every distinct word in the order found; only ever appended to. */
  readonly words: string[] = [];
  /** The latest finds, newest first. */
  ticker: string[] = [];
  total: number | null = null;
  /** The average of `new` over the last five steps, to one decimal. */
  newPerStep: number | null = null;
  /** In percent, from the last step that found any words. */
  duplicateRate: number | null = null;
  highFreq: FrequentWord[] = [];

  private readonly entries = new Map<string, Entry>();
  // Words seen at least twice, most frequent first, at most ten; kept up to date word by word.
  private readonly ranked: Entry[] = [];
  private readonly newWindow: number[] = [];

  /** Takes one message of the stream (its data text); null when it could not be read. */
  apply(raw: string): CollectLogChange | null {
    let message: unknown;
    try {
      message = JSON.parse(raw);
    } catch {
      return null;
    }
    if (!isRecord(message)) return null;
    const change: CollectLogChange = { words: false, highFreq: false };

    const stage = stageOf(typeof message.text === "string" ? message.text : "");
    if (stage !== null && stage !== this.stage) {
      this.stage = stage;
      change.stage = stage;
    }

    const data = isRecord(message.data) ? message.data : null;
    if (data && Array.isArray(data.words)) this.takeWords(data.words, data.new, change);
    if (data && finite(data.total)) {
      this.total = data.total;
      change.total = data.total;
    }
    if (data && Array.isArray(data.highFreqTop10)) {
      this.highFreq = data.highFreqTop10.flatMap((pair): FrequentWord[] =>
        Array.isArray(pair) && typeof pair[0] === "string" && finite(pair[1]) ? [{ word: pair[0], count: pair[1] }] : [],
      );
      change.highFreq = true;
    }
    return change;
  }

  private takeWords(list: unknown[], newCount: unknown, change: CollectLogChange) {
    const fresh: string[] = [];
    let rankedChanged = false;
    for (const word of list) {
      if (typeof word !== "string" || word === "") continue;
      const entry = this.entries.get(word);
      if (entry === undefined) {
        this.entries.set(word, { word, count: 1, order: this.words.length, ranked: false });
        this.words.push(word);
        fresh.push(word);
        continue;
      }
      entry.count += 1;
      if (this.rank(entry)) rankedChanged = true;
    }

    if (fresh.length > 0) {
      change.words = true;
      this.ticker = [...fresh.slice(0, TICKER_PER_MESSAGE), ...this.ticker].slice(0, TICKER_SIZE);
    }
    const added = finite(newCount) ? newCount : fresh.length;
    this.newWindow.push(added);
    if (this.newWindow.length > NEW_WORD_WINDOW) this.newWindow.shift();
    this.newPerStep = Math.round((this.newWindow.reduce((sum, value) => sum + value, 0) / this.newWindow.length) * 10) / 10;
    // A step without words says nothing about duplicates.
    if (list.length > 0) this.duplicateRate = Math.min(100, Math.max(0, Math.round((1 - added / list.length) * 100)));
    if (rankedChanged) {
      this.highFreq = this.ranked.map(({ word, count }) => ({ word, count }));
      change.highFreq = true;
    }
  }

  // Moves a word whose count just rose into its place among the ten most frequent; true when the
  // ten changed. Only this word's count changed, so no word outside the ten can overtake it.
  private rank(entry: Entry): boolean {
    const ranked = this.ranked;
    if (!entry.ranked) {
      if (ranked.length < HIGH_FREQ_SIZE) {
        ranked.push(entry);
      } else {
        const last = ranked[ranked.length - 1]!;
        if (!ranksBefore(entry, last)) return false;
        last.ranked = false;
        ranked[ranked.length - 1] = entry;
      }
      entry.ranked = true;
    }
    for (let i = ranked.indexOf(entry); i > 0 && ranksBefore(ranked[i]!, ranked[i - 1]!); i--) {
      [ranked[i - 1], ranked[i]] = [ranked[i]!, ranked[i - 1]!];
    }
    return true;
  }
}
