// The confirmation of a change: every question settles, and the dialog shows the change, its
// reason and cascade, and cancels from Escape except while applying.
import { act, cleanup, fireEvent, render, renderHook, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";

import type { CommitChange } from "./commit-change";
import { CommitConfirmDialog } from "./commit-confirm-dialog";
import { useCommitConfirm } from "./use-commit-confirm";

afterEach(cleanup);

const change = (fields: Partial<CommitChange> = {}): CommitChange => ({
  kind: "create",
  target: { entity: "draft" },
  after: "标题: 早八穿搭公式",
  rationale: "切入痛点：没时间",
  source: { kind: "selection-center", label: "选题档案 #3 · 早八穿搭公式", sourceId: 3 },
  ...fields,
});

describe("useCommitConfirm", () => {
  it.each([
    ["confirming", "onConfirm", true],
    ["cancelling", "onCancel", false],
  ] as const)("%s resolves the question with %s and closes it", async (_case, action, answer) => {
    const { result } = renderHook(() => useCommitConfirm());
    let asked!: Promise<boolean>;
    act(() => void (asked = result.current.askCommit(change())));
    expect(result.current.dialogProps.change).toEqual(change());
    act(() => result.current.dialogProps[action]());
    await expect(asked).resolves.toBe(answer);
    expect(result.current.dialogProps.change).toBeNull();
  });

  it("a second question answers the first with no", async () => {
    const { result } = renderHook(() => useCommitConfirm());
    let first!: Promise<boolean>;
    let second!: Promise<boolean>;
    act(() => void (first = result.current.askCommit(change({ rationale: "一" }))));
    act(() => void (second = result.current.askCommit(change({ rationale: "二" }))));
    await expect(first).resolves.toBe(false);
    expect(result.current.dialogProps.change?.rationale).toBe("二");
    act(() => result.current.dialogProps.onConfirm());
    await expect(second).resolves.toBe(true);
  });

  it("a question still open when the component goes away is answered no", async () => {
    const { result, unmount } = renderHook(() => useCommitConfirm());
    let asked!: Promise<boolean>;
    act(() => void (asked = result.current.askCommit(change())));
    unmount();
    await expect(asked).resolves.toBe(false);
  });
});

describe("CommitConfirmDialog", () => {
  const show = (shown: CommitChange, onConfirm: () => void | Promise<unknown> = () => {}) => {
    const calls = { cancelled: 0 };
    render(<CommitConfirmDialog change={shown} onConfirm={onConfirm} onCancel={() => calls.cancelled++} />);
    return calls;
  };
  const dialog = () => screen.getByRole("dialog", { name: "运营库提交确认" });

  it("shows the source, the change, the reason and the kind with its target", () => {
    show(change({ after: "标题: 早八\n附带选题来源 · 关键词 1 · 无策略 · AI 4 维上下文" }));
    expect(dialog().querySelector('[data-slot="commit-source"]')?.textContent).toBe("selection-center · 选题档案 #3 · 早八穿搭公式");
    expect(dialog().querySelector("pre")?.textContent).toBe("标题: 早八\n附带选题来源 · 关键词 1 · 无策略 · AI 4 维上下文");
    expect(screen.getByText("理由")).toBeTruthy();
    expect(screen.getByText("切入痛点：没时间")).toBeTruthy();
    expect([...dialog().querySelectorAll("[data-kind]")].map((badge) => badge.textContent)).toEqual(["新增", "新增"]);
    expect(screen.getAllByText("@draft")).toHaveLength(2);
    expect(screen.getByRole("button", { name: "应用" })).toBeTruthy();
  });

  it("lists a cascade and applies all of it", () => {
    show(change({ cascade: [change({ kind: "link", target: { entity: "topic", entityId: 3, field: "drafts" }, after: ["d1", "d2"] })] }));
    expect(screen.getByText("触发的级联改动 · 1")).toBeTruthy();
    expect(screen.getByText("@topic#3.drafts")).toBeTruthy();
    expect(screen.getByText("d1 · d2")).toBeTruthy();
    expect(screen.getByRole("button", { name: "应用全部" })).toBeTruthy();
  });

  it("shows an update's current and new value", () => {
    show(change({ kind: "update", target: { entity: "topic", entityId: 3, field: "status" }, before: "draft", after: "in_progress" }));
    expect(screen.getByText("当前")).toBeTruthy();
    expect(screen.getByText("改为")).toBeTruthy();
    expect(screen.getByText("in_progress")).toBeTruthy();
  });

  it("cancels from Escape, but not while applying", async () => {
    let finish!: () => void;
    const calls = show(change(), () => new Promise<void>((resolve) => (finish = resolve)));
    fireEvent.click(screen.getByRole("button", { name: "应用" }));
    expect(screen.getByRole("button", { name: "应用中…" })).toHaveProperty("disabled", true);
    fireEvent.keyDown(dialog(), { key: "Escape" });
    expect(calls.cancelled).toBe(0);
    await act(async () => finish());
    fireEvent.keyDown(dialog(), { key: "Escape" });
    expect(calls.cancelled).toBe(1);
  });

  it("shows nothing without a change", () => {
    render(<CommitConfirmDialog change={null} onConfirm={() => {}} onCancel={() => {}} />);
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
