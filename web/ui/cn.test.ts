// Class names joined: where two classes set the same property, the later one wins, the style
// sheet's own shadow among them.
import { describe, expect, it } from "vitest";

import { cn } from "./cn";

describe("cn", () => {
  it.each([
    ["a later shadow replaces the flat one", ["rounded-xl shadow-flat", "shadow-md"], "rounded-xl shadow-md"],
    ["the flat shadow replaces an earlier one", ["shadow-sm p-3", "shadow-flat"], "p-3 shadow-flat"],
    ["other properties stay beside it", ["shadow-flat", "text-sm", false && "hidden"], "shadow-flat text-sm"],
    ["a later padding replaces an earlier one", ["px-2", "px-3"], "px-3"],
  ] as const)("%s", (_case, inputs, joined) => {
    expect(cn(...inputs)).toBe(joined);
  });
});
