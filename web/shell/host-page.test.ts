import { readFileSync } from "node:fs";
import { join } from "node:path";
import { beforeAll, describe, expect, it } from "vitest";

const hostPage = readFileSync(join(import.meta.dirname, "..", "index.html"), "utf8");

// Parsed into the test window so that its style sheet cascades onto the
// loading picture as it would in the web view; scripts do not run this way.
beforeAll(() => {
  const parsed = new DOMParser().parseFromString(hostPage, "text/html");
  document.head.innerHTML = parsed.head.innerHTML;
  document.body.innerHTML = parsed.body.innerHTML;
});

function styleOf(selector: string): CSSStyleDeclaration {
  const element = document.querySelector(selector);
  if (!element) throw new Error(`no element ${selector}`);
  return getComputedStyle(element);
}

describe("host page head", () => {
  it("declares UTF-8 before anything else", () => {
    expect(document.head.firstElementChild?.getAttribute("charset")).toBe("UTF-8");
  });

  it.each([
    ['meta[http-equiv="X-UA-Compatible"]', "IE=edge,chrome=1"],
    ['meta[name="renderer"]', "webkit"],
    ['meta[name="viewport"]', "width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no"],
    ['meta[http-equiv="Cache-Control"]', "no-cache, no-store, must-revalidate"],
    ['meta[http-equiv="Pragma"]', "no-cache"],
    ['meta[http-equiv="Expires"]', "0"],
    ['meta[name="description"]', "Marnefo - AI驱动的电商运营工具集"],
  ])("%s says %s", (selector, content) => {
    expect(document.head.querySelectorAll(selector)).toHaveLength(1);
    expect(document.head.querySelector(selector)?.getAttribute("content")).toBe(content);
  });

  it("carries the title, the page icon and the entry module", () => {
    expect(document.title).toBe("Marnefo - AI协作平台");
    expect(document.head.querySelector('link[rel="icon"]')?.getAttribute("href")).toBe("/favicon.ico");
    const scripts = [...document.querySelectorAll("script")];
    expect(scripts.map((s) => [s.type, s.getAttribute("src")])).toEqual([["module", "/shell/main.tsx"]]);
  });
});

describe("loading picture", () => {
  it("fills the root with the loader's nine empty cells and the waiting line", () => {
    const root = document.getElementById("root");
    expect([...(root?.children ?? [])].map((child) => child.id || child.className)).toEqual(["loader", "load_title"]);
    const cells = [...document.querySelectorAll("#root > #loader > *")];
    expect(cells).toHaveLength(9);
    expect(cells.every((cell) => cell.tagName === "DIV" && cell.childNodes.length === 0)).toBe(true);
    expect(document.querySelector("#root > .load_title")?.textContent).toBe("正在加载系统资源，请耐心等待");
  });

  it.each([
    ["position", "fixed"],
    ["top", "35%"],
    ["left", "50%"],
    ["margin-left", "-80px"],
    ["display", "grid"],
    ["grid-template-columns", "repeat(3, 50px)"],
    ["grid-template-rows", "repeat(3, 50px)"],
    ["gap", "5px"],
    ["transform", "rotate(45deg)"],
  ])("loader %s is %s", (property, value) => {
    expect(styleOf("#loader").getPropertyValue(property)).toBe(value);
  });

  it("colours the cells by row and animates every one of them", () => {
    const cells = [...document.querySelectorAll("#loader > div")].map((cell) => getComputedStyle(cell));
    const rowColours = ["rgb(228, 231, 237)", "rgb(144, 147, 153)", "rgb(96, 98, 102)"];
    expect(cells.map((cell) => cell.backgroundColor)).toEqual(rowColours.flatMap((colour) => [colour, colour, colour]));
    for (const cell of cells) {
      expect(cell.borderRadius).toBe("8px");
      expect(cell.animation).toBe("loading 1.5s ease-in-out infinite");
    }
  });

  it("fades and scales the cells in between 35% and 65% of each run", () => {
    const keyframes = [...document.styleSheets]
      .flatMap((sheet) => [...sheet.cssRules])
      .find((rule): rule is CSSKeyframesRule => rule instanceof CSSKeyframesRule && rule.name === "loading");
    const frames = [...(keyframes?.cssRules ?? [])] as CSSKeyframeRule[];
    expect(frames.map((frame) => [frame.keyText, frame.style.opacity, frame.style.transform])).toEqual([
      ["0%", "0", "scale(0)"],
      ["35%", "1", "scale(1)"],
      ["65%", "1", "scale(1)"],
      ["100%", "0", "scale(0)"],
    ]);
  });

  it.each([
    ["font-family", '"Open Sans"'],
    ["color", "rgb(144, 147, 153)"],
    ["font-size", "19px"],
    ["text-align", "center"],
    ["position", "fixed"],
    ["top", "65%"],
    ["left", "0px"],
    ["width", "100%"],
    ["line-height", "30px"],
    ["z-index", "99999"],
  ])("waiting line %s is %s", (property, value) => {
    expect(styleOf(".load_title").getPropertyValue(property)).toBe(value);
  });
});
