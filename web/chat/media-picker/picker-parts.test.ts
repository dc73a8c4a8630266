// The picker's pure readings: the recent list, the search, the age and snippet texts, and the
// asset library's file filter and labels.
import { describe, expect, it } from "vitest";

import type { ImageTask, ImageTaskImage } from "../../domain/images/image-tasks";
import { dateChipText, isImageKey, keyLabel } from "./cloud-assets";
import { ageText, buildRecentImages, filterByPrompt, promptSnippet } from "./recent-images";

const image = (id: string, type = "image", url = `https://cdn.example.com/${id}.png`): ImageTaskImage => ({ id, url, type, selected: false });
const task = (id: string, changes: Partial<ImageTask>): ImageTask => ({
  id,
  toolCallId: `backend-${id}`,
  status: "completed",
  prompt: id,
  draftId: null,
  params: {},
  images: [],
  createdAt: 0,
  ...changes,
});

describe("buildRecentImages", () => {
  it("lists the pictures of completed tasks newest first, leaving out thoughts and empty addresses", () => {
    const tasks = [
      task("old", { createdAt: 1_000, images: [image("o1"), image("o2", "thought")] }),
      task("new", { createdAt: 3_000, prompt: "一只猫", images: [image("n1"), image("n2")] }),
      task("busy", { createdAt: 4_000, status: "generating", images: [image("b1")] }),
      task("failed", { createdAt: 5_000, status: "error", images: [image("f1")] }),
      task("blank", { createdAt: 2_000, images: [image("x1", "image", "")] }),
    ];
    expect(buildRecentImages(tasks).map((entry) => [entry.id, entry.prompt, entry.createdAt])).toEqual([
      ["n1", "一只猫", 3_000],
      ["n2", "一只猫", 3_000],
      ["o1", "old", 1_000],
    ]);
  });

  it.each([
    ["", ["Red Fox", "蓝色海洋", "a red car"]],
    ["  RED ", ["Red Fox", "a red car"]],
    ["海洋", ["蓝色海洋"]],
    ["tiger", []],
  ])("filters by the prompt %j, ignoring case", (search, prompts) => {
    const images = ["Red Fox", "蓝色海洋", "a red car"].map((prompt, index) => ({ id: String(index), url: "u", prompt, createdAt: 0 }));
    expect(filterByPrompt(images, search).map((entry) => entry.prompt)).toEqual(prompts);
  });
});

describe("tile texts", () => {
  const NOW = 1_750_000_000_000;
  it.each([
    [0, "刚刚"],
    [59_999, "刚刚"],
    [-5_000, "刚刚"],
    [60_000, "1 分钟前"],
    [59 * 60_000 + 59_999, "59 分钟前"],
    [3_600_000, "1 小时前"],
    [23 * 3_600_000 + 3_599_999, "23 小时前"],
    [86_400_000, "1 天前"],
    [40 * 86_400_000, "40 天前"],
  ])("%i ms ago reads %s", (elapsed, text) => {
    expect(ageText(NOW - elapsed, NOW)).toBe(text);
  });

  it.each([
    ["short", "short"],
    ["x".repeat(60), "x".repeat(50)],
    ["😀".repeat(51), "😀".repeat(50)],
  ])("snippet of %j", (prompt, snippet) => {
    expect(promptSnippet(prompt)).toBe(snippet);
  });
});

describe("cloud assets", () => {
  it.each([
    ["uploads/2025-06-01/a.png", true],
    ["chat-images/B.JPG", true],
    ["x.jpeg", true],
    ["x.GiF", true],
    ["x.webp", true],
    ["x.svg", false],
    ["x.pdf", false],
    ["x.png.txt", false],
  ])("%s is a picture: %s", (key, expected) => {
    expect(isImageKey(key)).toBe(expected);
  });

  it.each([
    [{ date: "2025/06/01", fileCount: 3 }, "2025-06-01 (3)"],
    [{ date: "2025-06-02", fileCount: 0 }, "2025-06-02 (0)"],
  ])("date chip of %j", (folder, text) => {
    expect(dateChipText(folder)).toBe(text);
  });

  it.each([
    ["uploads/2025/a.png", "a.png"],
    ["plain.png", "plain.png"],
  ])("label of %s", (key, label) => {
    expect(keyLabel(key)).toBe(label);
  });
});
