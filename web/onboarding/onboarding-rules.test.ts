import { describe, expect, it } from "vitest";

import { categoryOf, onboardingCategories, type CategoryId } from "./onboarding-categories";
import { addSeed, answersToSend, buildSubject, canExtract, descriptionLength, editedText, isDescriptionShort, toggleOption, type Answers, type DescribeForm } from "./onboarding-rules";

const questionsOf = (id: CategoryId) => categoryOf(id)!.questions;

// Every required question of the category answered.
const COMPLETE: Record<CategoryId, Answers> = {
  physical: { mainCategory: "古法草本面霜", skuCount: "single", priceRange: "200-500", supplyType: "brand" },
  local: { mainBusiness: "精品咖啡", storeScale: "single", priceRange: "<50", serviceRadius: "3km", frequency: "high" },
  knowledge: { expertise: "AI 写作", deliveryFormats: ["training-camp"], priceRange: "1k-5k", stage: "main-product" },
  content: { niche: "云南深度游", fanLevel: "1k-1w", contentType: "image" },
};

const chars = (count: number) => "字".repeat(count);

describe("when 「AI 帮我梳理」 may be pressed", () => {
  const form = (id: CategoryId, change: { name?: string; answers?: Answers; description?: string } = {}): DescribeForm => ({
    category: id,
    questions: questionsOf(id),
    name: change.name ?? "云南小包团",
    answers: change.answers ?? COMPLETE[id],
    description: change.description ?? "",
  });

  it.each<[string, DescribeForm, boolean]>([
    ["no description", form("local"), true],
    ["a description of 19 characters", form("local", { description: chars(19) }), false],
    ["a description of 20 characters", form("local", { description: chars(20) }), true],
    ["19 characters padded with blanks", form("local", { description: `  ${chars(19)} \n` }), false],
    ["only blanks as description", form("local", { description: "   \n " }), true],
    ["a blank name", form("local", { name: "  " }), false],
    ["no category", { ...form("local"), category: null }, false],
    ["physical without channels", form("physical"), true],
    ["physical with channels", form("physical", { answers: { ...COMPLETE.physical, channels: ["taobao"] } }), true],
    ["knowledge without delivery formats", form("knowledge", { answers: { ...COMPLETE.knowledge, deliveryFormats: [] } }), false],
    ["knowledge with one delivery format", form("knowledge"), true],
    ["a blank text answer", form("content", { answers: { ...COMPLETE.content, niche: "   " } }), false],
    ["an unanswered radio", form("physical", { answers: { ...COMPLETE.physical, supplyType: "" } }), false],
    ["content without monetization", form("content"), true],
  ])("%s", (_case, input, expected) => {
    expect(canExtract(input)).toBe(expected);
  });
});

describe("the description counter", () => {
  it.each<[string, number, boolean]>([
    ["", 0, false],
    ["  ", 0, false],
    [" 一家店 ", 3, true],
    ["🍵".repeat(19), 19, true],
    [chars(20), 20, false],
  ])("%j counts %i, short: %s", (description, length, short) => {
    expect(descriptionLength(description)).toBe(length);
    expect(isDescriptionShort(description)).toBe(short);
  });
});

describe("what the extraction is sent", () => {
  it("trims text answers, keeps chosen options and leaves out what was not answered", () => {
    const answers: Answers = { mainCategory: "  面霜 ", skuCount: "2-5", priceRange: "", channels: [] };
    expect(answersToSend(questionsOf("physical"), answers)).toEqual({ mainCategory: "面霜", skuCount: "2-5" });
  });

  it.each<[string, string[], string, string[]]>([
    ["adds in the listed order", ["private"], "taobao", ["taobao", "private"]],
    ["removes a chosen one", ["taobao", "private"], "taobao", ["private"]],
    ["adds to none", [], "none", ["none"]],
  ])("a multiple choice %s", (_case, before, value, after) => {
    const channels = questionsOf("physical").find((question) => question.key === "channels")!;
    expect(toggleOption(channels, before, value)).toEqual(after);
  });
});

describe("editing a text", () => {
  it.each([
    ["a new text, trimmed", "旧", "  新定位 ", "新定位"],
    ["an empty text keeps the old one", "旧", "", "旧"],
    ["a blank text keeps the old one", "旧", " \n ", "旧"],
  ])("%s", (_case, previous, draft, expected) => {
    expect(editedText(previous, draft)).toBe(expected);
  });
});

describe("adding a seed", () => {
  const seeds = ["云南旅游", "大理"];

  it.each<[string, string, string[]]>([
    ["a new one, trimmed", "  丽江 ", ["云南旅游", "大理", "丽江"]],
    ["a repeat", "大理", seeds],
    ["a repeat with blanks around it", " 大理 ", seeds],
    ["nothing", "   ", seeds],
  ])("%s", (_case, input, expected) => {
    expect(addSeed(seeds, input)).toEqual(expected);
  });

  it("hands back the very same list when nothing changes", () => {
    expect(addSeed(seeds, "大理")).toBe(seeds);
  });
});

describe("the saved subject", () => {
  it("is three paragraphs: category, name and summary", () => {
    expect(buildSubject("本地服务", "云南小包团", "精品小团游").split("\n\n")).toEqual(["**大类**：本地服务", "**名称**：云南小包团", "**摘要**：精品小团游"]);
  });

  it("takes the name trimmed", () => {
    expect(buildSubject("内容 IP", "  云南小包团 ", "x")).toBe("**大类**：内容 IP\n\n**名称**：云南小包团\n\n**摘要**：x");
  });
});

describe("the categories", () => {
  it("come in order with their names", () => {
    expect(onboardingCategories.map(({ id, name, english }) => [id, name, english])).toEqual([
      ["physical", "实物电商", "Physical Goods"],
      ["local", "本地服务", "Local Service"],
      ["knowledge", "知识虚拟品", "Knowledge"],
      ["content", "内容 IP", "Content & IP"],
    ]);
  });

  it.each<[CategoryId, string[]]>([
    ["physical", ["mainCategory*", "skuCount*", "priceRange*", "supplyType*", "channels"]],
    ["local", ["mainBusiness*", "storeScale*", "priceRange*", "serviceRadius*", "frequency*"]],
    ["knowledge", ["expertise*", "deliveryFormats*", "priceRange*", "stage*"]],
    ["content", ["niche*", "fanLevel*", "monetization", "contentType*"]],
  ])("%s asks its questions, required ones marked", (id, keys) => {
    expect(questionsOf(id).map((question) => question.key + (question.required ? "*" : ""))).toEqual(keys);
  });
});
