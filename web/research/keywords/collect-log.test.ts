import { describe, expect, it } from "vitest";

import { CollectLog, stageOf } from "./collect-log";

const line = (text: string, data?: Record<string, unknown>) => JSON.stringify(data === undefined ? { text } : { text, data });
const step = (words: string[], fresh: number, total: number, extra: Record<string, unknown> = {}) => line("step", { words, new: fresh, total, ...extra });

describe("the stage a log line names", () => {
  it.each([
    ["开始采集「露营」", null],
    ["Phase 1 字母汤扩展「露营」…", "广度扫描"],
    ["字母汤 a-z", "广度扫描"],
    ["Phase 2 多层递归挖掘，共 3 层…", "深度挖掘"],
    ["深度挖掘第 2 层", "深度挖掘"],
    ["多层递归", "深度挖掘"],
    ["组合采集完成，共 120 个词", "采集完成"],
    ["Phase 1 done · 组合采集完成", "采集完成"],
    ["Phase 1 then Phase 2", "深度挖掘"],
  ])("%s → %s", (text, stage) => {
    expect(stageOf(text)).toBe(stage);
  });

  it("is reported once per change", () => {
    const log = new CollectLog();
    expect([line("开始"), line("Phase 1 字母汤"), line("字母汤 b"), line("Phase 2 多层递归"), line("组合采集完成")].map((raw) => log.apply(raw)?.stage)).toEqual([
      undefined,
      "广度扫描",
      undefined,
      "深度挖掘",
      "采集完成",
    ]);
  });
});

describe("CollectLog, message by message", () => {
  it("appends only unseen words, feeds the ticker three at a time up to eight, newest first", () => {
    const log = new CollectLog();
    const changes = [
      step(["a", "b", "c", "d"], 4, 4),
      step(["a", "e"], 1, 5),
      step(["f", "g", "h", "i"], 4, 9),
      step(["j", "k", "l"], 3, 12),
      step(["a", "b"], 0, 12),
    ].map((raw) => log.apply(raw)?.words);
    expect(changes).toEqual([true, true, true, true, false]);
    expect(log.words).toEqual(["a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"]);
    expect(log.ticker).toEqual(["j", "k", "l", "f", "g", "h", "e", "a"]);
    expect(log.total).toBe(12);
  });

  it.each<[string, string[], number | null, number | null]>([
    ["one step", [step(["a", "b", "c", "d"], 4, 4)], 4, 0],
    ["the average of the steps so far", [step(["a", "b"], 2, 2), step(["a", "c", "d"], 1, 3)], 1.5, 67],
    ["one decimal", [step(["a"], 1, 1), step(["b"], 1, 2), step(["b", "c"], 0, 2)], 0.7, 100],
    [
      "the last five steps only",
      [step(["a"], 10, 1), step(["b"], 0, 1), step(["c"], 0, 1), step(["d"], 0, 1), step(["e"], 0, 1), step(["f", "g", "h"], 2, 3)],
      0.4,
      33,
    ],
    ["a step without words keeps the rate", [step(["a", "b"], 1, 2), step([], 0, 2)], 0.5, 50],
    ["no word step yet", [line("开始采集")], null, null],
  ])("新词/次 and 去重率: %s", (_case, messages, newPerStep, duplicateRate) => {
    const log = new CollectLog();
    for (const raw of messages) log.apply(raw);
    expect([log.newPerStep, log.duplicateRate]).toEqual([newPerStep, duplicateRate]);
  });

  it("ranks the words seen at least twice, most frequent first, ties by first sight, ten at most", () => {
    const log = new CollectLog();
    const words = Array.from({ length: 12 }, (_, i) => `w${i}`);
    log.apply(step(words, 12, 12));
    expect(log.highFreq).toEqual([]);
    expect(log.apply(step(["w11", "w3", "w3"], 0, 12))?.highFreq).toBe(true);
    expect(log.highFreq).toEqual([
      { word: "w3", count: 3 },
      { word: "w11", count: 2 },
    ]);
    log.apply(step(words, 0, 12));
    expect(log.highFreq.map(({ word, count }) => `${word}:${count}`)).toEqual(["w3:4", "w11:3", "w0:2", "w1:2", "w2:2", "w4:2", "w5:2", "w6:2", "w7:2", "w8:2"]);
    // w10 and w9 overtake the words of count 2 and, at equal counts, stand after the words seen first.
    log.apply(step(["w10", "w10", "w9"], 0, 12));
    expect(log.highFreq.map(({ word, count }) => `${word}:${count}`)).toEqual(["w3:4", "w10:4", "w9:3", "w11:3", "w0:2", "w1:2", "w2:2", "w4:2", "w5:2", "w6:2"]);
  });

  it("takes the service's highFreqTop10 in place of its own list, skipping malformed pairs", () => {
    const log = new CollectLog();
    log.apply(step(["a", "a", "b"], 2, 2, { highFreqTop10: [["推荐", 9], ["平替", 4], ["bad"], [3, 3]] }));
    expect(log.highFreq).toEqual([
      { word: "推荐", count: 9 },
      { word: "平替", count: 4 },
    ]);
  });

  it.each([["{not json"], ["42"], ['"text"'], ["null"]])("skips the undecodable message %s", (raw) => {
    const log = new CollectLog();
    expect(log.apply(raw)).toBeNull();
    expect([log.words, log.total, log.stage]).toEqual([[], null, null]);
  });

  it("reads a total without words, and ignores words that are not texts", () => {
    const log = new CollectLog();
    expect(log.apply(line("汇总", { total: 42 }))).toEqual({ words: false, highFreq: false, total: 42 });
    log.apply(line("step", { words: ["a", 3, null, "", "b"], new: 2, total: 44 }));
    expect(log.words).toEqual(["a", "b"]);
  });
});
