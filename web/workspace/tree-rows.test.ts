import { describe, expect, test } from "vitest";

import { flattenTree, type TreeShape } from "./tree-rows";
import type { DirEntry } from "./workspace-types";

const dir = (path: string): DirEntry => ({ name: path.split("/").pop()!, path, is_dir: true, size: 4096, modified: null });
const file = (path: string): DirEntry => ({ name: path.split("/").pop()!, path, is_dir: false, size: 10, modified: null });

const root = [dir("/w/a"), dir("/w/b"), file("/w/c.md")];
const cache = { "/w/a": [dir("/w/a/x"), file("/w/a/y.md")], "/w/a/x": [file("/w/a/x/z.md")], "/w/b": [] };

// Each row as "path@level position/count among its siblings", the empty-folder line as "(empty)@depth".
function rowsOf(shape: Partial<TreeShape>) {
  return flattenTree(root, 1, { expandedPaths: {}, dirCache: cache, loadingPaths: new Set(), ...shape }).map((row) =>
    row.kind === "empty" ? `(empty)@${row.depth}` : `${row.entry.path}@${row.level} ${row.posInSet}/${row.setSize}`,
  );
}

describe("flattenTree", () => {
  test.each([
    ["everything closed", {}, ["/w/a@1 1/3", "/w/b@1 2/3", "/w/c.md@1 3/3"]],
    [
      "open folders show their children in order, nested",
      { expandedPaths: { "/w/a": true, "/w/a/x": true } },
      ["/w/a@1 1/3", "/w/a/x@2 1/2", "/w/a/x/z.md@3 1/1", "/w/a/y.md@2 2/2", "/w/b@1 2/3", "/w/c.md@1 3/3"],
    ],
    ["a child folder open under a closed one stays hidden", { expandedPaths: { "/w/a/x": true } }, ["/w/a@1 1/3", "/w/b@1 2/3", "/w/c.md@1 3/3"]],
    ["an open empty folder gets the empty line", { expandedPaths: { "/w/b": true } }, ["/w/a@1 1/3", "/w/b@1 2/3", "(empty)@2", "/w/c.md@1 3/3"]],
    ["but not while it is being read again", { expandedPaths: { "/w/b": true }, loadingPaths: new Set(["/w/b"]) }, ["/w/a@1 1/3", "/w/b@1 2/3", "/w/c.md@1 3/3"]],
    ["an open folder not listed yet shows nothing below", { expandedPaths: { "/w/a": true }, dirCache: {} }, ["/w/a@1 1/3", "/w/b@1 2/3", "/w/c.md@1 3/3"]],
  ])("%s", (_, shape, expected) => {
    expect(rowsOf(shape)).toEqual(expected);
  });
});
