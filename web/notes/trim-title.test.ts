// Titles from topics cut to the platform's 20 characters, before a break near the end when there is one.
import { describe, expect, it } from "vitest";
import { trimTitle } from "./trim-title";

// 25 characters; position 17 (from 0) holds the given character, no other break anywhere.
const withAt17 = (mark: string) => `通勤穿搭显瘦技巧合集一二三四五六七${mark}八九十百千万亿`;

describe("trimTitle", () => {
  it.each([
    ["a short title, surrounding blanks trimmed", "  早八通勤穿搭  ", { trimmed: "早八通勤穿搭", wasTrimmed: false, cleanCut: true }],
    ["exactly 20 characters", "一二三四五六七八九十一二三四五六七八九十", { trimmed: "一二三四五六七八九十一二三四五六七八九十", wasTrimmed: false, cleanCut: true }],
    ["a full-width comma at 17", withAt17("，"), { trimmed: "通勤穿搭显瘦技巧合集一二三四五六七", wasTrimmed: true, cleanCut: true }],
    ["a blank at 17, the blanks before it dropped too", "通勤穿搭显瘦技巧合集一二三四五六 八九十百千万亿", { trimmed: "通勤穿搭显瘦技巧合集一二三四五六", wasTrimmed: true, cleanCut: true }],
    ["a dash at 19", "一二三四五六七八九十一二三四五六七八九—十百千万", { trimmed: "一二三四五六七八九十一二三四五六七八九", wasTrimmed: true, cleanCut: true }],
    ["a break at 14, too early", "一二三四五六七八九十一二三四！五六七八九十百千万", { trimmed: "一二三四五六七八九十一二三四！五六七八九", wasTrimmed: true, cleanCut: false }],
    ["no break between 15 and 19", withAt17("八"), { trimmed: "通勤穿搭显瘦技巧合集一二三四五六七八八九", wasTrimmed: true, cleanCut: false }],
  ])("%s", (_case, title, expected) => {
    expect(trimTitle(title)).toEqual(expected);
  });

  it("counts a character outside the basic plane once and never splits it", () => {
    const title = `${"好".repeat(19)}😀${"多".repeat(5)}`;
    expect(trimTitle(title)).toEqual({ trimmed: `${"好".repeat(19)}😀`, wasTrimmed: true, cleanCut: false });
  });

  it("honours another limit", () => {
    expect(trimTitle("一二三四五六七八，九十一二", 10)).toEqual({ trimmed: "一二三四五六七八", wasTrimmed: true, cleanCut: true });
  });
});
