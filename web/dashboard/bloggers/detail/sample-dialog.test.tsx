import { cleanup, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";

import { SampleDialog } from "./sample-dialog";

afterEach(cleanup);

describe("the few-samples question", () => {
  it.each([
    { enriched: 3, all: 40, buttons: ["用 3 篇继续", "先补全 40 篇"], says: "只有 3 篇笔记有完整的互动数据" },
    { enriched: 0, all: 12, buttons: ["先补全 12 篇"], says: "还没有笔记有完整的互动数据" },
  ])("with $enriched enriched of $all offers $buttons", ({ enriched, all, buttons, says }) => {
    render(<SampleDialog question={{ enriched, all }} onAnswer={() => {}} />);
    const dialog = within(screen.getByRole("dialog", { name: "样本数据偏少" }));
    expect(dialog.getByText(new RegExp(says))).toBeTruthy();
    const offered = dialog.getAllByRole("button").map((button) => button.textContent?.trim()).filter((label) => label !== "" && label !== "关闭");
    expect(offered).toEqual(buttons);
  });
});
