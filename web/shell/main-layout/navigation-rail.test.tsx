import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MemoryRouter, useLocation } from "react-router";

import { useXiaohongshuMcp } from "../../xiaohongshu/use-xiaohongshu-mcp";
import { NavigationRail } from "./navigation-rail";

vi.mock("../../xiaohongshu/use-xiaohongshu-mcp", () => ({ useXiaohongshuMcp: vi.fn() }));

const mcp = vi.mocked(useXiaohongshuMcp);
const LABELS = { dashboard: "看数据", research: "调研", ops: "运营", create: "做内容", profile: "运营主体", settings: "设置" };

function Where() {
  return <output data-testid="where">{useLocation().pathname}</output>;
}

function open(path: string, props: { userAvatar?: string } = {}) {
  render(
    <MemoryRouter initialEntries={[path]}>
      <NavigationRail onLogout={() => {}} {...props} />
      <Where />
      <div data-testid="elsewhere" />
    </MemoryRouter>,
  );
  return screen.getByRole("navigation", { name: "主导航" });
}

const itemLabels = (rail: HTMLElement) => within(rail).getAllByRole("button").map((button) => button.textContent);
const activeLabels = (rail: HTMLElement) =>
  within(rail)
    .getAllByRole("button")
    .filter((button) => button.getAttribute("aria-current") === "page")
    .map((button) => button.textContent);
const markedLabels = (rail: HTMLElement) =>
  within(rail)
    .getAllByRole("button")
    .filter((button) => button.querySelector('[data-mark="complete"]'))
    .map((button) => button.textContent);

beforeEach(() => {
  mcp.mockReturnValue({ status: { running: false, port: 18060, url: "http://localhost:18060/mcp" } } as never);
});

afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe("navigation rail", () => {
  it.each([
    ["/settings", "settings"],
    ["/settings/extra", "dashboard"],
    ["/chat", "create"],
    ["/create/chat", "create"],
    ["/research/keywords", "research"],
    ["/track", "research"],
    ["/discover/notes", "research"],
    ["/ops/library", "ops"],
    ["/dashboard/bloggers/42", "dashboard"],
    ["/profile", "profile"],
    ["/", "dashboard"],
    ["/somewhere/else", "dashboard"],
  ] as const)("on %s the active item is %s", (path, item) => {
    expect(activeLabels(open(path))).toEqual([LABELS[item]]);
  });

  it.each([
    ["true", ["看数据", "调研", "运营", "做内容", "运营主体"]],
    ["1", ["调研", "运营", "做内容", "看数据", "运营主体"]],
    [null, ["调研", "运营", "做内容", "看数据", "运营主体"]],
  ])("with tolvane_has_data %j the items are in the order %j", (stored, order) => {
    if (stored !== null) localStorage.setItem("tolvane_has_data", stored);
    // The avatar and the settings button follow the items.
    expect(itemLabels(open("/ops"))).toEqual([...order, "U", "设置"]);
  });

  it.each([
    ["nothing done", {}, "/ops", []],
    ["the track finished", { tolvane_track_complete: "true" }, "/ops", ["调研"]],
    ["data collected", { tolvane_has_data: "true" }, "/ops", ["看数据"]],
    ["both, on the dashboard", { tolvane_has_data: "true", tolvane_track_complete: "true" }, "/dashboard", ["调研"]],
    ["a flag that is not exactly true", { tolvane_track_complete: "TRUE" }, "/ops", []],
  ])("completion dots: %s", (_case, storage, path, marked) => {
    for (const [key, value] of Object.entries(storage)) localStorage.setItem(key, value);
    expect(markedLabels(open(path))).toEqual(marked);
  });

  it("reads the marks again when the path changes", () => {
    const rail = open("/ops");
    expect(markedLabels(rail)).toEqual([]);
    localStorage.setItem("tolvane_track_complete", "true");
    fireEvent.click(screen.getByRole("button", { name: "做内容" }));
    expect(markedLabels(rail)).toEqual(["调研"]);
  });

  it.each([
    ["调研", "/research"],
    ["看数据", "/dashboard"],
    ["运营主体", "/profile"],
    ["设置", "/settings"],
  ])("clicking %s goes to %s", (label, path) => {
    open("/ops");
    fireEvent.click(screen.getByRole("button", { name: label }));
    expect(screen.getByTestId("where").textContent).toBe(path);
  });

  it.each([
    [true, "小红书服务运行中"],
    [false, "小红书服务已停止"],
  ])("the avatar shows U and the service state (running %s: %s)", (running, tooltip) => {
    mcp.mockReturnValue({ status: { running, port: 18060, url: "http://localhost:18060/mcp" } } as never);
    open("/ops");
    const avatar = screen.getByRole("button", { name: "账号" });
    expect(avatar.textContent).toBe("U");
    expect(within(avatar).getByTitle(tooltip)).toBeTruthy();
  });

  it("shows the picture it is given instead of the letter", () => {
    open("/ops", { userAvatar: "https://example.com/a.png" });
    const avatar = screen.getByRole("button", { name: "账号" });
    expect(avatar.querySelector("img")?.getAttribute("src")).toBe("https://example.com/a.png");
    expect(avatar.textContent).toBe("");
  });

  it("the avatar opens and closes the account panel; a press elsewhere closes it", () => {
    open("/ops");
    const avatar = screen.getByRole("button", { name: "账号" });
    fireEvent.click(avatar);
    expect(avatar.getAttribute("aria-expanded")).toBe("true");
    fireEvent.click(avatar);
    expect(avatar.getAttribute("aria-expanded")).toBe("false");

    fireEvent.click(avatar);
    act(() => {
      fireEvent.mouseDown(avatar);
    });
    expect(avatar.getAttribute("aria-expanded")).toBe("true");
    fireEvent.mouseDown(screen.getByTestId("elsewhere"));
    expect(avatar.getAttribute("aria-expanded")).toBe("false");
  });
});
