import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { KeywordBlogger } from "../../lib/xiaohongshu-api";
import type { BloggerPipelineProgress } from "./blogger-pipeline";
import { BloggerPipelineBanner } from "./blogger-pipeline-banner";
import { type BloggerResearchState, useBloggerResearchStore } from "./blogger-research-store";

const initial = useBloggerResearchStore.getState();
const runForKeyword = vi.fn(async () => {});
const loadBloggers = vi.fn(async () => {});

const blogger = (id: string): KeywordBlogger => ({ user_id: id, nickname: id, avatar: "", match_count: 1 });

function Where() {
  return <p data-testid="where">{useLocation().pathname}</p>;
}

function show(state: Partial<BloggerResearchState>, keyword: string | null = "通勤") {
  useBloggerResearchStore.setState({ ...initial, runForKeyword, loadBloggers, ...state }, true);
  render(
    <MemoryRouter initialEntries={["/research/keywords"]}>
      <Routes>
        <Route path="*" element={<><BloggerPipelineBanner keyword={keyword} /><Where /></>} />
      </Routes>
    </MemoryRouter>,
  );
}

const bannerText = () => screen.queryByTestId("blogger-pipeline-banner")?.textContent ?? null;
const running = (progress: Partial<BloggerPipelineProgress>): Partial<BloggerResearchState> => ({
  isRunning: true,
  pipelineProgress: { phase: "searching", keyword: "通勤", ...progress },
});

beforeEach(() => {
  runForKeyword.mockClear();
  loadBloggers.mockClear();
});
afterEach(cleanup);

describe("BloggerPipelineBanner", () => {
  it.each<[string, Partial<BloggerResearchState>, string | null]>([
    ["searching", running({}), "搜索博主笔记搜索中..."],
    ["searching, notes found", running({ noteCount: 12 }), "搜索博主笔记已命中 12 篇"],
    ["aggregating", running({ phase: "aggregating", noteCount: 12 }), "聚合博主聚合中..."],
    ["aggregated", running({ phase: "aggregating", noteCount: 12, bloggerCount: 4 }), "聚合博主共 4 位"],
    ["enriching", running({ phase: "enriching", bloggerCount: 4, currentBlogger: 2, currentBloggerLabel: "小鹿" }), "采集博主 · 小鹿2/4"],
    ["failed", { pipelineProgress: { phase: "failed", keyword: "通勤", error: "搜索失败: boom" } }, "博主采集失败搜索失败: boom重试"],
    ["bloggers found", { bloggersByKeyword: { 通勤: [blogger("a"), blogger("b")] } }, "已采集 2 位博主打开博主研究"],
    ["running for another keyword", { ...running({ keyword: "别的" }), bloggersByKeyword: { 通勤: [blogger("a")] } }, "已采集 1 位博主打开博主研究"],
    ["another keyword failed", { pipelineProgress: { phase: "failed", keyword: "别的", error: "x" } }, null],
    ["nothing for the keyword", { bloggersByKeyword: { 通勤: [] } }, null],
  ])("%s", (_name, state, expected) => {
    show(state);
    expect(bannerText()).toBe(expected);
  });

  it("shows nothing without a keyword", () => {
    show(running({}), null);
    expect(bannerText()).toBeNull();
  });

  it("retries the failed keyword", () => {
    show({ pipelineProgress: { phase: "failed", keyword: "通勤", error: "boom" } });
    fireEvent.click(screen.getByRole("button", { name: "重试" }));
    expect(runForKeyword).toHaveBeenCalledWith("通勤");
  });

  it("leads to the blogger library", () => {
    show({ bloggersByKeyword: { 通勤: [blogger("a")] } });
    fireEvent.click(screen.getByRole("button", { name: "打开博主研究" }));
    expect(screen.getByTestId("where").textContent).toBe("/dashboard/bloggers");
  });

  it.each<[string, Partial<BloggerResearchState>, boolean]>([
    ["loads the bloggers of a keyword it does not know yet", {}, true],
    ["not while a run goes on", running({ keyword: "别的" }), false],
    ["not when they are known", { bloggersByKeyword: { 通勤: [] } }, false],
  ])("%s", (_name, state, loads) => {
    show(state);
    expect(loadBloggers.mock.calls).toEqual(loads ? [["通勤"]] : []);
  });
});
