import { afterEach, describe, expect, it } from "vitest";

import { INITIAL_KEYWORDS_KEY, normalizeSeeds, peekStoredSeeds, SEARCH_SEEDS_KEY, takeOnboardingSeeds, writeSearchSeeds } from "./search-seeds";

afterEach(() => localStorage.clear());

describe("normalizeSeeds", () => {
  it.each([
    ["three seeds stay", ["露营", "徒步", "野餐"], ["露营", "徒步", "野餐"]],
    ["five give three", ["a", "b", "c", "d", "e"], ["a", "b", "c"]],
    ["a repeat changes nothing", ["a", "b", "a"], ["a", "b"]],
    ["a repeat among five is not counted", ["a", "a", "b", "c", "d"], ["a", "b", "c"]],
    ["trimmed, blanks dropped", ["  a ", "", "   ", "b"], ["a", "b"]],
    ["texts only", ["a", 3, null, { seed: "x" }, "b"], ["a", "b"]],
    ["not a list", "a", []],
  ])("%s", (_case, input, expected) => {
    expect(normalizeSeeds(input)).toEqual(expected);
  });
});

describe("the stored seeds", () => {
  it("are written as the JSON array of at most three and read back", () => {
    expect(writeSearchSeeds(["a", "b", "b", "c", "d"])).toEqual(["a", "b", "c"]);
    expect(localStorage.getItem(SEARCH_SEEDS_KEY)).toBe('["a","b","c"]');
    expect(peekStoredSeeds()).toEqual(["a", "b", "c"]);
    expect(localStorage.getItem(SEARCH_SEEDS_KEY)).toBe('["a","b","c"]');
  });

  it.each([
    ["the navigation's autoSeeds first", { autoSeeds: [" x ", "y"], autoSeed: "z" }, { [SEARCH_SEEDS_KEY]: '["s"]' }, ["x", "y"]],
    ["else its autoSeed", { autoSeeds: ["  "], autoSeed: " z " }, { [SEARCH_SEEDS_KEY]: '["s"]' }, ["z"]],
    ["else the seeds key", null, { [SEARCH_SEEDS_KEY]: '["s","t"]', [INITIAL_KEYWORDS_KEY]: '["i"]' }, ["s", "t"]],
    ["else the older key", {}, { [SEARCH_SEEDS_KEY]: "[]", [INITIAL_KEYWORDS_KEY]: '["i","j"]' }, ["i", "j"]],
    ["an unreadable key counts as empty", undefined, { [SEARCH_SEEDS_KEY]: "[oops", [INITIAL_KEYWORDS_KEY]: '["i"]' }, ["i"]],
  ])("taken from %s, and both keys are removed", (_case, state, stored, expected) => {
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    expect(takeOnboardingSeeds(state)).toEqual(expected);
    expect([localStorage.getItem(SEARCH_SEEDS_KEY), localStorage.getItem(INITIAL_KEYWORDS_KEY)]).toEqual([null, null]);
    expect(takeOnboardingSeeds(null)).toEqual([]);
  });

  it("nothing found leaves the keys alone", () => {
    localStorage.setItem(SEARCH_SEEDS_KEY, '["  "]');
    expect(takeOnboardingSeeds({ autoSeeds: [] })).toEqual([]);
    expect(localStorage.getItem(SEARCH_SEEDS_KEY)).toBe('["  "]');
  });
});
