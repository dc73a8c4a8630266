import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import type { ImageRecord } from "../lib/agent-client/types";
import type { BackgroundAgents } from "../domain/agent/background-agents";
import { testAgentRole } from "../roles/test-support/agent-role";
import { ConversationList, type ConversationListProps } from "./conversation-list";

const agent = (id: string, name: string, icon: string, description = "") => testAgentRole(id, name, { icon, description });
const WRITER = agent("r1", "写手", "📝");
const ANALYST = agent("r2", "分析师", "📊", "看数据的");
const NEWCOMER = agent("r3", "新人", "🌟");
const AGENTS = [WRITER, ANALYST, NEWCOMER];
const MAP = Object.fromEntries(AGENTS.flatMap((entry) => [[entry.id, entry], [entry.name, entry]]));

const image = (imageId: string, name: string, description?: string): ImageRecord => ({ imageId, name, description });
const IMAGES = [
  image("w1", "r1_1", "标题草稿"),
  image("stray", "zz_1", "别人的"),
  image("a1", "r2_1", "数据复盘"),
  image("a2", "r2_2"),
  image("old", "gone_1"),
];

const idle = (responding: string[] = []): BackgroundAgents => ({
  states: new Map(),
  getState: () => undefined,
  isResponding: (imageId) => responding.includes(imageId),
  getPreview: () => "",
  version: 0,
});

function show(overrides: Partial<ConversationListProps> = {}) {
  const props: ConversationListProps = {
    images: IMAGES,
    agents: AGENTS,
    agentsMap: MAP,
    backgroundAgents: idle(),
    onSelectImage: vi.fn(),
    onDeleteImage: vi.fn(),
    onRoleAction: vi.fn(),
    ...overrides,
  };
  const view = render(<ConversationList {...props} />);
  return { props, rerender: (next: Partial<ConversationListProps>) => view.rerender(<ConversationList {...props} {...next} />) };
}

const group = (name: string) => screen.getByRole("region", { name });
const header = (name: string) => within(group(name)).getAllByRole("button")[0]!;
const rowsOf = (name: string) => [...group(name).querySelectorAll("[data-conversation]")].map((row) => row.getAttribute("data-conversation"));
const expandedGroups = () => AGENTS.filter((entry) => header(entry.name).getAttribute("aria-expanded") === "true").map((entry) => entry.id);

afterEach(cleanup);

describe("groups", () => {
  it("one block per agent in the agents' order; conversations of unknown agents are not shown", () => {
    show({ images: [image("a", "r1_1"), image("b", "zz_1")], agents: [WRITER] });
    expect(screen.getAllByRole("region").map((region) => region.getAttribute("aria-label"))).toEqual(["写手"]);
    expect(within(group("写手")).getByText("1 个对话")).toBeTruthy();
    fireEvent.click(header("写手"));
    expect(rowsOf("写手")).toEqual(["a"]);
  });

  it("an agent without conversations shows its description or an invitation, and no chevron", () => {
    show({ images: [image("a", "r1_1")] });
    expect(within(group("写手")).getByText("1 个对话")).toBeTruthy();
    expect(within(group("分析师")).getByText("看数据的")).toBeTruthy();
    expect(within(group("新人")).getByText("点击开始对话")).toBeTruthy();
    expect(header("写手").querySelector("svg")).not.toBeNull();
    expect(header("新人").querySelector(".lucide-chevron-right, .lucide-chevron-down")).toBeNull();
  });

  it("marks a group and its row while a conversation is responding", () => {
    show({ backgroundAgents: idle(["a2"]), currentImageId: "a1" });
    expect(within(header("分析师")).getByRole("status", { name: "回复中" })).toBeTruthy();
    expect(within(header("写手")).queryByRole("status")).toBeNull();
    const row = group("分析师").querySelector('[data-conversation="a2"]') as HTMLElement;
    expect(within(row).getByRole("status", { name: "回复中" })).toBeTruthy();
    expect(within(row).getByText("新对话")).toBeTruthy();
  });
});

describe("expansion", () => {
  it("a new current conversation expands its agent alone; the same one again changes nothing", () => {
    const { rerender } = show({ currentImageId: "w1" });
    expect(expandedGroups()).toEqual(["r1"]);

    fireEvent.click(header("分析师"));
    expect(expandedGroups()).toEqual(["r1", "r2"]);
    rerender({ currentImageId: "w1", images: [...IMAGES] });
    expect(expandedGroups()).toEqual(["r1", "r2"]);

    rerender({ currentImageId: "a2" });
    expect(expandedGroups()).toEqual(["r2"]);
    expect(group("分析师").querySelector('[aria-current="true"]')?.getAttribute("data-conversation")).toBe("a2");
  });

  it("an id seen before its conversation is listed does not expand it later", () => {
    const { rerender } = show({ currentImageId: "late" });
    rerender({ currentImageId: "late", images: [...IMAGES, image("late", "r3_9")] });
    expect(expandedGroups()).toEqual([]);
  });

  it("creating a session for an agent expands its group without toggling it", () => {
    const onCreateSessionForAgent = vi.fn();
    show({ currentImageId: "w1", onCreateSessionForAgent });
    for (let press = 0; press < 2; press++) fireEvent.click(within(group("写手")).getByRole("button", { name: "新建会话" }));
    expect(onCreateSessionForAgent).toHaveBeenCalledWith("r1");
    expect(expandedGroups()).toEqual(["r1"]);
  });
});

describe("the action menu", () => {
  const openMenu = (imageId: string) => {
    const row = document.querySelector(`[data-conversation="${imageId}"]`) as HTMLElement;
    fireEvent.click(within(row).getByRole("button", { name: "更多操作" }));
    return row;
  };

  it("offers 关闭 and 删除, each reporting the conversation and closing the menu", () => {
    const onArchiveImage = vi.fn();
    const { props } = show({ currentImageId: "a1", onArchiveImage });
    openMenu("a1");
    expect(screen.getAllByRole("menuitem").map((item) => item.textContent)).toEqual(["关闭", "删除"]);
    fireEvent.click(screen.getByRole("menuitem", { name: "关闭" }));
    expect(onArchiveImage).toHaveBeenCalledWith("a1");
    expect(screen.queryByRole("menu")).toBeNull();

    openMenu("a2");
    fireEvent.click(screen.getByRole("menuitem", { name: "删除" }));
    expect(props.onDeleteImage).toHaveBeenCalledWith("a2");
    expect(props.onSelectImage).not.toHaveBeenCalled();
  });

  it("without onArchiveImage offers 删除 only; a press outside closes it", () => {
    show({ currentImageId: "a1" });
    openMenu("a1");
    expect(screen.getAllByRole("menuitem").map((item) => item.textContent)).toEqual(["删除"]);
    fireEvent.mouseDown(screen.getByRole("menu"));
    expect(screen.queryByRole("menu")).not.toBeNull();
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("menu")).toBeNull();
  });
});

describe("closed conversations", () => {
  it("are counted, listed apart with their agent's icon (the first agent's when unknown) and reopened", () => {
    const onRestoreImage = vi.fn();
    const { props } = show({ archivedImageIds: ["a2", "old"], onRestoreImage, currentImageId: "a1" });
    expect(rowsOf("分析师")).toEqual(["a1"]);
    const closed = screen.getByRole("region", { name: "已关闭" });
    fireEvent.click(within(closed).getByRole("button", { name: "已关闭 (2)" }));

    const rows = [...closed.querySelectorAll("[data-conversation]")] as HTMLElement[];
    expect(rows.map((row) => row.getAttribute("data-conversation"))).toEqual(["a2", "old"]);
    expect(within(rows[0]!).getByRole("img").getAttribute("aria-label")).toBe("分析师");
    expect(within(rows[1]!).getByRole("img").getAttribute("aria-label")).toBe("写手");
    expect(within(rows[1]!).getByText("已关闭的对话")).toBeTruthy();

    fireEvent.click(within(rows[1]!).getByRole("button", { name: "重新打开" }));
    expect(onRestoreImage).toHaveBeenCalledWith("old");
    fireEvent.click(within(rows[0]!).getByText("已关闭的对话"));
    expect(props.onSelectImage).toHaveBeenCalledWith("a2");
  });

  it("no closed conversations, no section", () => {
    show();
    expect(screen.queryByRole("region", { name: "已关闭" })).toBeNull();
  });
});

describe("the header", () => {
  it("offers the immersive entry and the tab switch only when asked for", () => {
    const onEnterImmersive = vi.fn();
    const onListViewModeChange = vi.fn();
    show({ onEnterImmersive, onListViewModeChange });
    fireEvent.click(screen.getByTitle("进入沉浸式创作 · BETA, 创作助手暂未接入"));
    expect(onEnterImmersive).toHaveBeenCalled();
    fireEvent.click(screen.getByRole("tab", { name: "角色管理" }));
    expect(onListViewModeChange).toHaveBeenCalledWith("roles");
    cleanup();

    show();
    expect(screen.queryByRole("tablist")).toBeNull();
    expect(screen.queryByTitle("进入沉浸式创作 · BETA, 创作助手暂未接入")).toBeNull();
  });
});
