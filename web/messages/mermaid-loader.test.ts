import type { Mermaid } from "mermaid";
import { describe, expect, it, vi } from "vitest";

import { createMermaidLoader, mermaidConfig } from "./mermaid-loader";

const fakeMermaid = () => ({ initialize: vi.fn() }) as unknown as Mermaid;

describe("the mermaid loader", () => {
  it("loads and initialises once for every diagram, strictly", async () => {
    const mermaid = fakeMermaid();
    const importMermaid = vi.fn(() => Promise.resolve({ default: mermaid }));
    const load = createMermaidLoader(importMermaid);
    const [first, second] = await Promise.all([load(), load()]);
    await load();
    expect(first).toBe(mermaid);
    expect(second).toBe(mermaid);
    expect(importMermaid).toHaveBeenCalledOnce();
    expect(mermaid.initialize).toHaveBeenCalledOnce();
    expect(mermaid.initialize).toHaveBeenCalledWith(mermaidConfig);
    expect(mermaidConfig).toMatchObject({ startOnLoad: false, theme: "base", securityLevel: "strict" });
  });

  it("tries again after a failed load", async () => {
    const mermaid = fakeMermaid();
    const importMermaid = vi
      .fn<() => Promise<{ default: Mermaid }>>()
      .mockRejectedValueOnce(new Error("chunk failed"))
      .mockResolvedValueOnce({ default: mermaid });
    const load = createMermaidLoader(importMermaid);
    await expect(load()).rejects.toThrow("chunk failed");
    await expect(load()).resolves.toBe(mermaid);
    expect(importMermaid).toHaveBeenCalledTimes(2);
  });
});
