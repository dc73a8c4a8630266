import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";

import { setMcpReachability } from "../../lib/xiaohongshu-api/request";
import { McpConnectionBanner } from "./mcp-connection-banner";

const TITLE = "小红书 MCP 服务连接异常";
const shown = () => screen.queryByText(TITLE) !== null;
const becomes = (value: "ok" | "unreachable" | "unknown") => act(() => setMcpReachability(value));

afterEach(() => {
  cleanup();
  setMcpReachability("unknown");
});

describe("MCP connection banner", () => {
  it.each([
    ["unknown", false],
    ["ok", false],
    ["unreachable", true],
  ] as const)("starting from %s is shown: %s", (value, expected) => {
    setMcpReachability(value);
    render(<McpConnectionBanner />);
    expect(shown()).toBe(expected);
  });

  it("follows the reachability with its text", () => {
    render(<McpConnectionBanner />);
    becomes("unreachable");
    expect(screen.getByText("请检查桌面端是否启动，或刷新页面重试。已自动重试，仍失败请联系支持。")).toBeTruthy();
    becomes("ok");
    expect(shown()).toBe(false);
  });

  it("stays dismissed until the service was reachable again; the next failure shows it again", () => {
    render(<McpConnectionBanner />);
    becomes("unreachable");
    fireEvent.click(screen.getByTitle("关闭"));
    expect(shown()).toBe(false);

    // Without an "ok" in between, a dismissal holds.
    becomes("unknown");
    becomes("unreachable");
    expect(shown()).toBe(false);

    becomes("ok");
    becomes("unreachable");
    expect(shown()).toBe(true);
  });
});
