// The history dialog with the plugin's own calls, against the data service stand-in.
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { createDraftActions } from "./draft-actions";
import { RevisionHistoryDialog } from "./revision-history-dialog";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));

const service = useFakeService();
const NOW = Date.parse("2026-03-10T12:00:00.000Z");
const ago = (ms: number) => new Date(NOW - ms).toISOString();

const revision = (number: number, createdAt: string, extra: Record<string, unknown> = {}) => ({
  revision_number: number, title: `第 ${number} 版`, content: "", tags: [], created_at: createdAt, ...extra,
});

beforeEach(async () => {
  await service.control.reset({
    drafts: [{
      id: 1, title: "现在的标题", content: "现在的正文",
      revisions: [
        revision(1, "not a time", { created_by: "user" }),
        revision(2, ago(3 * 3600_000), { created_by: "system", change_reason: "发布自动打卡" }),
        revision(3, ago(20_000), { created_by: "ai", change_reason: "AI 改写", content: "v3 正文", tags: ["穿搭"], metadata: { topic: { reason: "通勤", source: "selection-topic:3" }, rationale: "省时" } }),
      ],
    }],
  });
  vi.useFakeTimers({ now: NOW, toFake: ["Date"] });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function show() {
  const notify = vi.fn();
  const onClose = vi.fn();
  const actions = createDraftActions({ notify, selectedId: () => "1", stored: vi.fn(), patched: vi.fn() });
  render(<RevisionHistoryDialog isOpen onClose={onClose} draftId="1" onListRevisions={actions.listRevisions} onRollback={actions.rollbackRevision} />);
  return { notify, onClose };
}

describe("RevisionHistoryDialog", () => {
  it("lists the versions newest first with author and relative time, and shows the first", async () => {
    show();
    const list = await screen.findByRole("list", { name: "版本" });
    expect(within(list).getAllByRole("button").map((entry) => entry.textContent)).toEqual([
      "v3AI刚刚AI 改写",
      "v2系统3 小时前发布自动打卡",
      "v1我not a time—",
    ]);
    expect(screen.getByText("历史版本 (3)")).toBeTruthy();
    for (const text of ["v3 正文", "#穿搭", "理由：通勤", "切入：省时", "来源：selection-topic:3"]) expect(screen.getByText(text)).toBeTruthy();
    fireEvent.click(within(list).getAllByRole("button")[1]!);
    expect(screen.getByText("（空）")).toBeTruthy();
  });

  it("rolls back with no body, says 已回滚到 v3 and closes", async () => {
    const { notify, onClose } = show();
    fireEvent.click(await screen.findByRole("button", { name: "回滚到 v3" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(notify).toHaveBeenCalledWith("已回滚到 v3", "info");
    const [request] = await service.control.requests({ method: "POST", path: "/v1/drafts/1/rollback/3" });
    expect(request!.body).toBeNull();
    expect(screen.getByText("回滚会用此版本 overwrite 当前草稿，并自动再打一卡。")).toBeTruthy();
  });

  it("without versions says how to make one", async () => {
    await service.control.reset({ drafts: [{ id: 1, title: "t", content: "" }] });
    show();
    expect(await screen.findByText("这份草稿还没有打卡版本。")).toBeTruthy();
    expect(screen.getByText('点"保存版本"可以手动打一卡，发布时会自动打卡。')).toBeTruthy();
  });
});
