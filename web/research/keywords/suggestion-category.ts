// What kind of need a suggestion word speaks of, tested in this order; the full word list colours
// each word by it.
export type SuggestionCategory = "problem" | "audience" | "scenario" | "asset" | "product";

const RULES: [SuggestionCategory, RegExp][] = [
  ["problem", /怎么|如何|为什么|能不能|多少/],
  ["audience", /宝妈|学生|上班族|新手|女性|男性|大学生|白领/],
  ["scenario", /在家|办公室|地铁|睡前|旅行|周末|早上|晚上/],
  ["asset", /课程|教程|模板|工具|书|资料|攻略|清单/],
];

export function suggestionCategory(text: string): SuggestionCategory {
  for (const [category, pattern] of RULES) if (pattern.test(text)) return category;
  return "product";
}

export const CATEGORY_LABELS: Record<SuggestionCategory, string> = {
  product: "产品",
  audience: "人群",
  problem: "问题",
  scenario: "场景",
  asset: "资产",
};

/** The order the legend lists them in. */
export const CATEGORY_ORDER: SuggestionCategory[] = ["product", "audience", "problem", "scenario", "asset"];
