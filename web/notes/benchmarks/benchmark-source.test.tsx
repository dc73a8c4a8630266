import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { BenchmarkSourceBadge } from "./benchmark-source-badge";

describe("the source badge", () => {
  it.each([
    ["manual", "manual", "手动"],
    ["blogger-analysis", "blogger-analysis", "博主分析"],
    ["topic-inherit", "topic-inherit", "选题继承"],
    ["ai-suggested", "ai-suggested", "AI 推荐"],
    ["my-account", "my-account", "我的账号"],
    ["ai", "ai-suggested", "AI 推荐"],
    ["ai:xyz", "ai-suggested", "AI 推荐"],
    ["ai:", "ai-suggested", "AI 推荐"],
    ["aide", "manual", "手动"],
    ["AI", "manual", "手动"],
    ["user", "manual", "手动"],
    ["frontend-auto", "manual", "手动"],
    ["", "manual", "手动"],
    [undefined, "manual", "手动"],
    [null, "manual", "手动"],
    [3, "manual", "手动"],
  ])("added by %j shows as %s", (addedBy, source, label) => {
    const { container } = render(<BenchmarkSourceBadge addedBy={addedBy} />);
    const badge = container.querySelector("[data-source]");
    expect(badge?.getAttribute("data-source")).toBe(source);
    expect(badge?.textContent).toBe(label);
  });
});
