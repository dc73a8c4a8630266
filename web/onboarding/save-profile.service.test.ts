// Saving a finished profile against the memory service stand-in.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { memoryApi } from "../lib/memory-api";
import { useMemoryStandIn } from "../lib/testing/memory-stand-in";
import type { ProfileExtraction } from "./extract-profile";
import { SAVE_TIME_LIMIT_MS, SAVE_TIMED_OUT, saveOnboardingProfile } from "./save-profile";

const memory = useMemoryStandIn();

const extraction: ProfileExtraction = {
  summary: "精品小团游",
  structuredFacts: { what: "云南 7 日小包团", how: "小红书种草，私信成交", scale: "8 人以内精品团" },
  searchSeeds: ["云南旅游", "大理小包团", "丽江攻略", "云南避坑", "西双版纳"],
  analysisAngles: [],
  missingContext: [],
};
const profile = { categoryName: "本地服务", name: " 云南小包团 ", extraction };
const SUBJECT = "**大类**：本地服务\n\n**名称**：云南小包团\n\n**摘要**：精品小团游";

const writes = () =>
  memory()
    .requests.filter((request) => request.method === "POST")
    .map((request) => [request.path, (request.body as { field: string }).field]);

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe("saving the profile", () => {
  it("writes the four fields, then the subject, and leaves the first three seeds", async () => {
    expect(await saveOnboardingProfile(profile)).toEqual(["云南旅游", "大理小包团", "丽江攻略"]);

    const order = writes();
    expect(order.at(-1)).toEqual(["/api/global/profile", "subject"]);
    expect(order.slice(0, -1).sort()).toEqual([
      ["/api/global/preferences", "keywords"],
      ["/api/global/profile", "audience"],
      ["/api/global/profile", "monetization"],
      ["/api/global/profile", "value-prop"],
    ]);
    expect(memory().state.snapshot().global).toEqual({
      profile: { audience: "云南 7 日小包团", "value-prop": "小红书种草，私信成交", monetization: "8 人以内精品团", subject: SUBJECT },
      preferences: { keywords: "云南旅游\n大理小包团\n丽江攻略\n云南避坑\n西双版纳" },
    });
    expect(JSON.parse(localStorage.getItem("tolvane_search_seeds")!)).toEqual(["云南旅游", "大理小包团", "丽江攻略"]);
  });

  it.each<[string, string[], string[]]>([
    ["blank seeds are skipped", [" ", "云南旅游", "", "大理"], ["云南旅游", "大理"]],
    ["no seeds leave an empty list", [], []],
  ])("%s", async (_case, searchSeeds, kept) => {
    expect(await saveOnboardingProfile({ ...profile, extraction: { ...extraction, searchSeeds } })).toEqual(kept);
    expect(JSON.parse(localStorage.getItem("tolvane_search_seeds")!)).toEqual(kept);
  });

  it("still finishes when the seeds cannot be stored", async () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("quota", "QuotaExceededError");
    });
    expect(await saveOnboardingProfile(profile)).toEqual(["云南旅游", "大理小包团", "丽江攻略"]);
  });
});

describe("a save that fails", () => {
  it.each([
    ["the preferences", "/api/global/preferences"],
    ["the profile", "/api/global/profile"],
  ])("on %s writes no subject and keeps no seeds", async (_case, path) => {
    await memory().fail({ path, status: 500, body: "disk full" });
    await expect(saveOnboardingProfile(profile)).rejects.toThrow(`memory-mcp ${path} 500: disk full`);
    expect(writes().map(([, field]) => field)).not.toContain("subject");
    expect(memory().state.snapshot().global).toMatchObject({ profile: expect.not.objectContaining({ subject: expect.anything() }) });
    expect(localStorage.getItem("tolvane_search_seeds")).toBeNull();
  });

  it("says so when the service does not answer in time, and does not write the subject later", async () => {
    vi.useFakeTimers();
    const hanging = (_field: string, _content: string, options: { signal?: AbortSignal } = {}) =>
      new Promise<void>((_resolve, reject) => options.signal?.addEventListener("abort", () => reject(new DOMException("aborted", "AbortError"))));
    const profileWrites = vi.spyOn(memoryApi, "updateGlobalProfile").mockImplementation(hanging);
    vi.spyOn(memoryApi, "updateGlobalPreferences").mockImplementation(hanging);

    const saving = saveOnboardingProfile(profile);
    const outcome = expect(saving).rejects.toThrow(SAVE_TIMED_OUT);
    await vi.advanceTimersByTimeAsync(SAVE_TIME_LIMIT_MS);
    await outcome;
    vi.useRealTimers();
    expect(profileWrites.mock.calls.map(([field]) => field)).toEqual(["audience", "value-prop", "monetization"]);
  });
});
