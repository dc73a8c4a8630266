import { describe, expect, it } from "vitest";

import { sinkToast } from "./sink-outcome";

describe("sinkToast", () => {
  it.each([
    [{ ok: 2, failed: 0 }, { message: "沉淀完成 · 2 条", tone: "success" }],
    [{ ok: 0, failed: 3 }, { message: "沉淀失败 · 3 条", tone: "error" }],
    [{ ok: 2, failed: 1 }, { message: "沉淀完成 · 2 条 · 失败 1 条", tone: "warn" }],
  ])("%o", (outcome, expected) => {
    expect(sinkToast(outcome)).toEqual(expected);
  });
});
