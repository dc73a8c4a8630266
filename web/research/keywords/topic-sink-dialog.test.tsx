import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import type { TopicItem } from "../../notes/topics/topic-item";
import { TopicSinkDialog } from "./topic-sink-dialog";

afterEach(cleanup);

const topic = (id: string, title: string, priority: string | undefined, field: string, extra: Partial<TopicItem> = {}): TopicItem => ({
  id,
  sourceKey: id,
  source: { kind: "keyword-analysis", recordId: 1, keyword: "露营", field, index: 0 },
  title,
  demand: {},
  business: {},
  content: {},
  evidence: priority ? { priority } : {},
  analysisContext: {},
  ...extra,
});

const CANDIDATES = [
  topic("t1", "露营装备怎么选", "S", "titleIdeas", { subtitle: "新手", evidence: { priority: "S", heatLevel: "高" } }),
  topic("t2", "<b>露营</b>避坑", "A", "businessIdeas"),
  topic("t3", "周末露营", undefined, "taskClusters"),
  { ...topic("t4", "赛道方向", "S", "contentDirection"), source: { kind: "track-report" as const, reportId: 2, reportTitle: "r", field: "contentDirection", index: 0 } },
];

function open(candidates = CANDIDATES, onConfirm = vi.fn()) {
  const onCancel = vi.fn();
  render(<TopicSinkDialog isOpen candidates={candidates} reportLabel="下拉词分析 · 露营" onCancel={onCancel} onConfirm={onConfirm} />);
  const dialog = screen.getByRole("dialog", { name: "沉淀选题到选题中心" });
  const boxes = () => within(dialog).getAllByRole("checkbox").map((box) => (box as HTMLInputElement).checked);
  return { dialog, boxes, onCancel, onConfirm };
}

describe("TopicSinkDialog", () => {
  it("opens with the S candidates checked and labels each row by its source", () => {
    const { dialog, boxes } = open();
    expect(within(dialog).getByText("来自 下拉词分析 · 露营 · 共 4 条候选 · S 级 2 条")).toBeTruthy();
    expect(boxes()).toEqual([true, false, false, true]);
    const rows = within(within(dialog).getByRole("list", { name: "候选选题" })).getAllByRole("listitem").map((row) => row.textContent);
    expect(rows).toEqual(["露营装备怎么选新手下拉词 · 标题建议S热度 高", "<b>露营</b>避坑下拉词 · 商业方向A", "周末露营下拉词 · 任务族", "赛道方向赛道报告 · 内容方向S"]);
    expect(dialog.querySelector("b")).toBeNull();
    expect(within(dialog).getByRole("button", { name: "沉淀 2 条" })).toBeTruthy();
  });

  it.each([
    ["全选", [true, true, true, true], "沉淀 4 条"],
    ["全不选", [false, false, false, false], "沉淀 0 条"],
    ["只选 S 级", [true, false, false, true], "沉淀 2 条"],
  ])("%s", (button, expected, confirm) => {
    const { dialog, boxes } = open();
    fireEvent.click(within(dialog).getAllByRole("checkbox")[1]!);
    fireEvent.click(within(dialog).getByRole("button", { name: button }));
    expect(boxes()).toEqual(expected);
    expect((within(dialog).getByRole("button", { name: confirm }) as HTMLButtonElement).disabled).toBe(confirm === "沉淀 0 条");
  });

  it("hands over the checked candidates, waits while saving and cannot be dismissed meanwhile", async () => {
    let finish: () => void = () => {};
    const onConfirm = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    const { dialog, onCancel } = open(CANDIDATES, onConfirm);
    fireEvent.click(within(dialog).getByRole("button", { name: "沉淀 2 条" }));
    expect(onConfirm).toHaveBeenCalledWith([CANDIDATES[0], CANDIDATES[3]]);
    expect(within(dialog).getByRole("button", { name: "沉淀中…" })).toBeTruthy();
    fireEvent.keyDown(dialog, { key: "Escape" });
    expect(onCancel).not.toHaveBeenCalled();
    finish();
    await screen.findByRole("button", { name: "沉淀 2 条" });
    fireEvent.keyDown(dialog, { key: "Escape" });
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it("without candidates says so, offers no S button and cannot confirm", () => {
    const { dialog } = open([]);
    expect(within(dialog).getByText("这份报告未识别出可沉淀的选题")).toBeTruthy();
    expect(within(dialog).queryByRole("button", { name: "只选 S 级" })).toBeNull();
    expect((within(dialog).getByRole("button", { name: "沉淀 0 条" }) as HTMLButtonElement).disabled).toBe(true);
  });
});
