// The tag editor against the data service stand-in: what it reports on saving, renaming a
// built-in tag, deleting a tag after the question, the duplicate-name guard and closing.
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { createRef } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { attachDialogHost, type PendingConfirm } from "../../../lib/dialogs";
import { type AnsweringDialogs, attachAnsweringDialogs } from "../../../lib/testing/answering-dialogs";
import { type BloggerTag, listBloggerTagDefs } from "../../../lib/xiaohongshu-api";
import { useFakeService } from "../../../lib/xiaohongshu-api/test-support/fake-service";
import { BloggerTagEditor } from "./blogger-tag-editor";

vi.mock("../../../lib/shell", () => import("../../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../../lib/build-env", () => import("../../../lib/xiaohongshu-api/test-support/service-build-env"));

const service = useFakeService({ eachCase: "reset" });
const USER = "5f00000000000000000000a1";
const MINE: BloggerTag = { id: 1, name: "我的账号", color: "#8b5cf6", builtin: true };
const RIVAL: BloggerTag = { id: 2, name: "竞品", color: "#ef4444", builtin: false };

let dialogs: AnsweringDialogs;
beforeEach(async () => {
  dialogs = attachAnsweringDialogs();
  await service.control.reset({ blogger_tags: [RIVAL], bloggers: [{ user_id: USER, nickname: "小鹿", tag_ids: [1], notes: [] }] });
});
afterEach(() => {
  cleanup();
  dialogs.detach();
});

function renderEditor(currentTags: BloggerTag[]) {
  const onApplied = vi.fn();
  const onClose = vi.fn();
  const anchorRef = createRef<HTMLElement>();
  render(
    <div>
      <p>outside</p>
      <BloggerTagEditor userId={USER} currentTags={currentTags} allTags={[MINE, RIVAL]} onApplied={onApplied} onClose={onClose} anchorRef={anchorRef} />
    </div>,
  );
  return { onApplied, onClose };
}

const checkbox = (name: RegExp) => screen.getByRole("checkbox", { name });

describe("BloggerTagEditor", () => {
  it.each<[string, BloggerTag[], (string | RegExp)[], boolean, boolean, string[]]>([
    ["adding the own-account tag", [RIVAL], [/我的账号/], false, true, ["我的账号", "竞品"]],
    ["removing it", [MINE, RIVAL], [/我的账号/], true, false, ["竞品"]],
    ["other tags only", [MINE], [/竞品/], true, true, ["我的账号", "竞品"]],
  ])("reports %s", async (_name, current, clicks, hadSelf, hasSelf, names) => {
    const { onApplied, onClose } = renderEditor(current);
    for (const name of clicks) fireEvent.click(checkbox(name as RegExp));
    fireEvent.click(screen.getByRole("button", { name: "保存" }));
    await waitFor(() => expect(onApplied).toHaveBeenCalledTimes(1));
    const applied = onApplied.mock.calls[0]?.[0];
    expect({ hadSelf: applied.hadSelf, hasSelf: applied.hasSelf }).toEqual({ hadSelf, hasSelf });
    expect(applied.newTags.map((tag: BloggerTag) => tag.name).sort()).toEqual([...names].sort());
    expect(applied.allTags.map((tag: BloggerTag) => tag.name)).toEqual(["我的账号", "竞品"]);
    expect(onClose).toHaveBeenCalled();
  });

  it("recolours a built-in tag without sending a name", async () => {
    renderEditor([]);
    fireEvent.click(screen.getByRole("button", { name: "改颜色：我的账号" }));
    expect(screen.getByLabelText("标签名")).toHaveProperty("disabled", true);
    expect(screen.getByLabelText("标签名")).toHaveProperty("placeholder", "内置标签不可改名");
    fireEvent.click(screen.getByRole("radio", { name: "#22c55e" }));
    fireEvent.click(screen.getByRole("button", { name: "保存修改" }));
    await waitFor(async () => expect((await listBloggerTagDefs())[0]?.color).toBe("#22c55e"));
    const [patch] = await service.control.requests({ method: "PATCH", path: "/v1/blogger-tags/defs/1" });
    expect(patch?.body).toEqual({ color: "#22c55e" });
  });

  it("deletes a tag after the question and drops its check", async () => {
    renderEditor([RIVAL]);
    fireEvent.click(screen.getByRole("button", { name: "删除标签：竞品" }));
    await waitFor(() => expect(screen.queryByRole("checkbox", { name: /竞品/ })).toBeNull());
    expect(dialogs.questions[0]?.message).toBe("删除标签「竞品」？\n所有博主身上的该标签会一起被清除。");
    expect((await listBloggerTagDefs()).map((tag) => tag.name)).toEqual(["我的账号"]);
    expect(screen.queryByRole("button", { name: "删除标签：我的账号" })).toBeNull();
  });

  it("stays open while the delete question, shown outside it, is answered", async () => {
    dialogs.detach();
    const asked: PendingConfirm[] = [];
    const detach = attachDialogHost({ addToast: () => {}, showConfirm: (pending) => asked.push(pending), showPrompt: (pending) => pending.resolve(null) });
    try {
      const { onClose } = renderEditor([RIVAL]);
      await act(() => new Promise((done) => setTimeout(done, 5)));
      fireEvent.click(screen.getByRole("button", { name: "删除标签：竞品" }));
      await waitFor(() => expect(asked).toHaveLength(1));
      fireEvent.mouseDown(screen.getByText("outside"));
      fireEvent.keyDown(document, { key: "Escape" });
      await act(async () => asked[0]?.resolve(true));
      await waitFor(() => expect(screen.queryByRole("checkbox", { name: /竞品/ })).toBeNull());
      expect(onClose).not.toHaveBeenCalled();
      await act(() => new Promise((done) => setTimeout(done, 5)));
      fireEvent.mouseDown(screen.getByText("outside"));
      expect(onClose).toHaveBeenCalledTimes(1);
    } finally {
      detach();
    }
  });

  it.each<[string, string, string[], string[]]>([
    ["a new name is created and checked", "爆款", ["我的账号", "竞品", "爆款"], []],
    ["a name in the list is refused", "竞品", ["我的账号", "竞品"], ["已有同名标签"]],
  ])("%s", async (_name, name, expectedDefs, expectedToasts) => {
    renderEditor([]);
    fireEvent.click(screen.getByRole("button", { name: "新建标签" }));
    fireEvent.change(screen.getByLabelText("新标签名"), { target: { value: name } });
    fireEvent.keyDown(screen.getByLabelText("新标签名"), { key: "Enter" });
    if (expectedToasts.length === 0) await waitFor(() => expect(checkbox(new RegExp(name))).toHaveProperty("checked", true));
    await waitFor(async () => expect((await listBloggerTagDefs()).map((tag) => tag.name)).toEqual(expectedDefs));
    expect(dialogs.toasts.map((toast) => toast.message)).toEqual(expectedToasts);
  });

  it("a failed save keeps the editor open and says why", async () => {
    service.control.addFault({ route: "POST /v1/blogger-tags/set", envelope: { code: 1, message: "标签不存在" } });
    const { onApplied, onClose } = renderEditor([]);
    fireEvent.click(checkbox(/竞品/));
    fireEvent.click(screen.getByRole("button", { name: "保存" }));
    await waitFor(() => expect(dialogs.toasts.map((toast) => `${toast.type}:${toast.message}`)).toEqual(["error:标签不存在"]));
    expect(onApplied).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
  });

  it("closes on a press outside once it has been open a tick", async () => {
    const { onClose } = renderEditor([]);
    fireEvent.mouseDown(screen.getByText("outside"));
    expect(onClose).not.toHaveBeenCalled();
    await act(() => new Promise((done) => setTimeout(done, 5)));
    fireEvent.mouseDown(screen.getByRole("dialog", { name: "编辑标签" }));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(screen.getByText("outside"));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
