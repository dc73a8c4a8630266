// The shelf: which tab opens first, the pre-flight list and topic texts, the counts the drawer
// reports, and that typing (new figures, a new callback, an equal image list) redraws no drawer.
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import type { ContextDrawerProps } from "../context-drawer/context-drawer";
import { NoteToolsPanel, type NoteToolsPanelProps } from "./note-tools-panel";

const drawn = vi.hoisted(() => ({ drawers: [] as ContextDrawerProps[], benchmarks: 0 }));
vi.mock("../context-drawer/context-drawer", () => ({
  ContextDrawer: (props: ContextDrawerProps) => {
    drawn.drawers.push(props);
    return <div data-testid={`drawer-${props.mode}`} />;
  },
}));
vi.mock("../benchmarks/draft-benchmarks-panel", () => ({
  DraftBenchmarksPanel: () => {
    drawn.benchmarks++;
    return <div data-testid="benchmarks" />;
  },
}));

afterEach(() => {
  cleanup();
  drawn.drawers.length = 0;
  drawn.benchmarks = 0;
});

const props = (fields: Partial<NoteToolsPanelProps> = {}): NoteToolsPanelProps => ({
  draftId: "7",
  draftImages: ["/a.png"],
  topic: null,
  keywords: [],
  rationale: "",
  imageCount: 1,
  charCount: 0,
  tagCount: 0,
  charCheckOk: false,
  tagCheckOk: false,
  ...fields,
});

const selectedTab = () => screen.getByRole("tab", { selected: true }).textContent;

describe("the shelf", () => {
  it.each([
    [0, "选题"],
    [1, "AI 笔记"],
  ])("with %i characters opens on %s", (charCount, tab) => {
    render(<NoteToolsPanel {...props({ charCount })} />);
    expect(selectedTab()).toBe(tab);
  });

  it.each([
    ["another draft starts over on its first tab", "8", "AI 笔记"],
    ["an unsaved draft the service just stored keeps its tab", "new-1", "选题"],
  ])("%s", (_case, from, tab) => {
    const { rerender } = render(<NoteToolsPanel {...props({ draftId: from, charCount: 5 })} />);
    fireEvent.click(screen.getByRole("tab", { name: "选题" }));
    rerender(<NoteToolsPanel {...props({ draftId: "7", charCount: 5 })} />);
    expect(selectedTab()).toBe(tab);
  });

  it("lists the pre-flight checks with their figures and tones", () => {
    render(<NoteToolsPanel {...props({ charCount: 900, charCheckOk: true, tagCount: 2, imageCount: 0 })} />);
    fireEvent.click(screen.getByRole("tab", { name: "选题" }));
    const items = within(screen.getByRole("region", { name: "审稿单" })).getAllByTestId("preflight-item");
    expect(items.map((item) => [item.textContent, item.dataset.ok])).toEqual([
      ["字数 800-1200900", "true"],
      ["话题 4-62", "false"],
      ["配图不少于 1 张0", "false"],
      ["违禁词检测待接入", "false"],
    ]);
  });

  it.each([
    [{ topic: { reason: "通勤穿搭 — 上班族", source: "selection-topic:3" }, rationale: "钩子 → 种草", keywords: ["a", "b", "c", "d", "e", "f", "g", "h", "i"] }, ["通勤穿搭 — 上班族", "来源 · selection-topic:3", "钩子 → 种草", "abcdefgh"]],
    [{ topic: null, rationale: "  ", keywords: [] }, ["当前草稿未挂选题", "暂无结构策略", "暂无关键词"]],
  ])("shows the topic, the strategy and at most 8 keywords", (fields, texts) => {
    render(<NoteToolsPanel {...props(fields)} />);
    const shown = ["当前选题", "策略结构", "关键词"].map((name) => screen.getByRole("region", { name }).textContent).join("|");
    for (const text of texts) expect(shown).toContain(text);
    expect(shown).not.toContain("abcdefghi");
  });

  it("puts the drawer's counts beside the tabs", () => {
    render(<NoteToolsPanel {...props({ charCount: 5 })} />);
    act(() => drawn.drawers.at(-1)!.onCountsChange!({ notes: 0, refs: 0 }));
    expect(screen.getByRole("tab", { name: /^AI 笔记\s*0$/ })).toBeTruthy();
    act(() => drawn.drawers.at(-1)!.onCountsChange!({ notes: 4, refs: 2 }));
    expect(screen.getByRole("tab", { name: /^素材\s*2$/ })).toBeTruthy();
  });

  it("keeps the drawers mounted once shown and does not redraw them while the user types", () => {
    const { rerender } = render(<NoteToolsPanel {...props({ charCount: 1, onAppendDraftImage: () => {} })} />);
    fireEvent.click(screen.getByRole("tab", { name: "素材" }));
    fireEvent.click(screen.getByRole("tab", { name: "对标" }));
    fireEvent.click(screen.getByRole("tab", { name: "选题" }));
    expect(screen.getByTestId("drawer-notes")).toBeTruthy();
    expect(screen.getByTestId("drawer-references")).toBeTruthy();
    const before = { drawers: drawn.drawers.length, benchmarks: drawn.benchmarks };
    for (const charCount of [2, 3, 4]) {
      rerender(<NoteToolsPanel {...props({ charCount, draftImages: ["/a.png"], onAppendDraftImage: () => {} })} />);
    }
    expect({ drawers: drawn.drawers.length, benchmarks: drawn.benchmarks }).toEqual(before);
    rerender(<NoteToolsPanel {...props({ charCount: 4, draftImages: ["/a.png", "/b.png"], onAppendDraftImage: () => {} })} />);
    expect(drawn.drawers.length).toBe(before.drawers + 2);
  });

  it("hands an append to the newest callback", async () => {
    const first = vi.fn();
    const second = vi.fn();
    const { rerender } = render(<NoteToolsPanel {...props({ charCount: 1, onAppendDraftImage: first })} />);
    rerender(<NoteToolsPanel {...props({ charCount: 2, onAppendDraftImage: second })} />);
    await drawn.drawers.at(-1)!.onAppendDraftImage!("/c.png");
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledWith("/c.png");
  });
});
