import { describe, expect, it } from "vitest";

import type { QueriedUser } from "../../../lib/xiaohongshu-api";
import { afterDeletes, type DeleteResult } from "./delete-outcome";

const rows = ["a", "b", "c"].map((user_id) => ({ user_id }) as QueriedUser);

describe("afterDeletes", () => {
  it.each<[string, number, DeleteResult[], string[], number]>([
    ["all deleted", 10, [{ userId: "a", deleted: true }, { userId: "b", deleted: true }], ["c"], 8],
    ["a failed delete keeps its row", 10, [{ userId: "a", deleted: true }, { userId: "b", deleted: false }, { userId: "c", deleted: true }], ["b"], 8],
    ["every delete failed", 3, [{ userId: "a", deleted: false }], ["a", "b", "c"], 3],
    ["the total never goes below 0", 1, [{ userId: "a", deleted: true }, { userId: "b", deleted: true }], ["c"], 0],
    ["a single delete", 3, [{ userId: "c", deleted: true }], ["a", "b"], 2],
  ])("%s", (_name, total, results, expectedIds, expectedTotal) => {
    const list = afterDeletes({ rows, total }, results);
    expect(list.rows.map((row) => row.user_id)).toEqual(expectedIds);
    expect(list.total).toBe(expectedTotal);
  });
});
