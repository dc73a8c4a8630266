import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";

import { LevelBadge, levelTone, levelWord } from "./level-badge";
import { SourceChip } from "./source-chip";

afterEach(cleanup);

describe("LevelBadge", () => {
  it.each([
    ["S", "danger"],
    ["high", "danger"],
    ["now", "danger"],
    ["A", "warning"],
    ["medium", "warning"],
    ["emerging", "warning"],
    ["B", "slate"],
    ["low", "slate"],
    ["future", "slate"],
    ["C", "muted"],
    ["", "muted"],
    [undefined, "muted"],
  ])("level %s has the %s tone", (level, tone) => {
    expect(levelTone(level)).toBe(tone);
  });

  it.each([
    ["high", "高"],
    ["medium", "中"],
    ["low", "低"],
    ["now", "立即"],
    ["emerging", "上升"],
    ["future", "未来"],
    ["S", "S"],
    ["蓝海", "蓝海"],
  ])("the text variant shows %s as %s", (level, word) => {
    expect(levelWord(level)).toBe(word);
    render(<LevelBadge level={level} variant="text" />);
    expect(screen.getByText(word)).toBeTruthy();
  });

  it("the pill shows the level in upper case; the dot has it as tooltip only", () => {
    const { container } = render(
      <>
        <LevelBadge level="medium" />
        <LevelBadge level="a" variant="dot" />
      </>,
    );
    expect(screen.getByText("MEDIUM").dataset.tone).toBe("warning");
    const dot = container.querySelector('[title="a"]') as HTMLElement;
    expect(dot.textContent).toBe("");
    expect(dot.dataset.tone).toBe("warning");
  });
});

describe("SourceChip", () => {
  it("shows the kind's default label without one of its own, and a jump only when given", () => {
    render(<SourceChip kind="keyword-analysis" />);
    expect(screen.getByText("下拉词分析")).toBeTruthy();
    expect(screen.queryByRole("button")).toBeNull();
  });
});
