import { cleanup, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { MemoryRouter, Route, Routes } from "react-router";

import { useBloggerResearchStore } from "../../research/bloggers/blogger-research-store";
import { readResearchCycle, useResearchCycleStore } from "../../research/layout/research-cycle-store";
import { ResearchLayout } from "./research-layout";

afterEach(() => {
  cleanup();
  useBloggerResearchStore.setState({ keywordHistory: [] });
  useResearchCycleStore.setState(readResearchCycle(null), true);
});

const cycle = (state: unknown) => JSON.stringify({ state, version: 0 });
const HISTORY = [{ keyword: "露营", blogger_count: 3, total_matches: 9, last_seen_at: "2026-03-01" }];

function dots() {
  render(
    <MemoryRouter initialEntries={["/research/keywords"]}>
      <Routes>
        <Route path="/research" element={<ResearchLayout />}>
          <Route path="keywords" element={<p>page</p>} />
        </Route>
      </Routes>
    </MemoryRouter>,
  );
  const nav = screen.getByRole("navigation", { name: "调研" });
  return within(nav)
    .getAllByRole("link")
    .map((link) => [link.textContent?.trim(), link.getAttribute("href"), link.getAttribute("aria-current"), within(link).queryByLabelText("已有数据") !== null]);
}

describe("the research tab bar", () => {
  it.each<[string, string | null, unknown[], boolean[]]>([
    ["nothing stored", null, [], [false, false, false]],
    ["unreadable storage", "{oops", [], [false, false, false]],
    ["an empty cycle", cycle({ keyword: { parentKeywords: [] }, report: { currentReport: null } }), [], [false, false, false]],
    ["parent keywords", cycle({ keyword: { parentKeywords: [{ parentKeyword: "露营", childKeywords: [{ word: "露营装备" }] }] } }), [], [true, false, false]],
    ["blogger history", null, HISTORY, [false, true, false]],
    ["a current report", cycle({ report: { currentReport: { title: "赛道" } } }), HISTORY, [false, true, true]],
  ])("with %s", (_case, stored, history, expected) => {
    useResearchCycleStore.setState(readResearchCycle(stored), true);
    useBloggerResearchStore.setState({ keywordHistory: history as never });
    const tabs = dots();
    expect(tabs.map(([label, href, current]) => [label, href, current])).toEqual([
      ["关键词需求", "/research/keywords", "page"],
      ["找对标博主", "/research/bloggers", null],
      ["赛道报告", "/research/report", null],
    ]);
    expect(tabs.map((tab) => tab[3])).toEqual(expected);
  });
});
