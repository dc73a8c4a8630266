import { afterEach, describe, expect, it, vi } from "vitest";
import { attachDialogHost, confirmDialog, promptDialog, toast, type DialogHostSlots, type PendingConfirm, type PendingPrompt, type Toast } from "./dialogs";

function recordingHost() {
  const toasts: Toast[] = [];
  const confirms: PendingConfirm[] = [];
  const prompts: PendingPrompt[] = [];
  const slots: DialogHostSlots = {
    addToast: (added) => toasts.push(added),
    showConfirm: (pending) => confirms.push(pending),
    showPrompt: (pending) => prompts.push(pending),
  };
  return { slots, toasts, confirms, prompts };
}

let detach: (() => void) | null = null;

afterEach(() => {
  detach?.();
  detach = null;
  vi.restoreAllMocks();
});

describe("with a host", () => {
  it("hands toasts over with ids counting up and their type", () => {
    const host = recordingHost();
    detach = attachDialogHost(host.slots);
    toast.success("已保存");
    toast.error("失败");
    toast.info("提示");
    toast.warn("注意");
    expect(host.toasts.map(({ message, type }) => [message, type])).toEqual([
      ["已保存", "success"],
      ["失败", "error"],
      ["提示", "info"],
      ["注意", "warn"],
    ]);
    const ids = host.toasts.map((shown) => shown.id);
    expect(ids).toEqual([...ids].sort((a, b) => a - b));
    expect(new Set(ids).size).toBe(4);
  });

  it.each<[string, Parameters<typeof confirmDialog>[1], Omit<PendingConfirm, "resolve">]>([
    ["the defaults", undefined, { title: "确认操作", message: "删除？", confirmText: "确定", cancelText: "取消", variant: "warning" }],
    [
      "the caller's options",
      { title: "删除角色", confirmText: "删除", cancelText: "保留", variant: "danger" },
      { title: "删除角色", message: "删除？", confirmText: "删除", cancelText: "保留", variant: "danger" },
    ],
  ])("asks for a confirmation with %s and resolves with the answer", async (_case, options, expected) => {
    const host = recordingHost();
    detach = attachDialogHost(host.slots);
    const answer = confirmDialog("删除？", options);
    const { resolve, ...shown } = host.confirms[0]!;
    expect(shown).toEqual(expected);
    resolve(true);
    expect(await answer).toBe(true);
  });

  it("asks for a text with the defaults applied and resolves with it, or null", async () => {
    const host = recordingHost();
    detach = attachDialogHost(host.slots);
    const answer = promptDialog("重命名");
    const { resolve, ...shown } = host.prompts[0]!;
    expect(shown).toEqual({
      title: "重命名",
      message: undefined,
      defaultValue: "",
      placeholder: undefined,
      confirmText: "确定",
      cancelText: "取消",
      minLength: 1,
      maxLength: undefined,
    });
    resolve(null);
    expect(await answer).toBeNull();

    const named = promptDialog("重命名", { defaultValue: "旧名", minLength: 2, maxLength: 20, placeholder: "名称" });
    expect(host.prompts[1]).toMatchObject({ defaultValue: "旧名", minLength: 2, maxLength: 20, placeholder: "名称" });
    host.prompts[1]!.resolve("新名");
    expect(await named).toBe("新名");
  });

  it("keeps a newer host when an older one detaches", () => {
    const older = recordingHost();
    const newer = recordingHost();
    const detachOlder = attachDialogHost(older.slots);
    detach = attachDialogHost(newer.slots);
    detachOlder();
    toast.info("仍在");
    expect([older.toasts.length, newer.toasts.length]).toEqual([0, 1]);
  });
});

describe("without a host", () => {
  it("drops toasts", () => {
    const host = recordingHost();
    attachDialogHost(host.slots)();
    toast.error("丢弃");
    expect(host.toasts).toEqual([]);
  });

  it("falls back to the browser's own questions", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(true);
    const prompt = vi.spyOn(window, "prompt").mockReturnValue("答");
    expect(await confirmDialog("继续？", { title: "ignored" })).toBe(true);
    expect(await promptDialog("名称", { defaultValue: "默认" })).toBe("答");
    expect(confirm).toHaveBeenCalledWith("继续？");
    expect(prompt).toHaveBeenCalledWith("名称", "默认");
  });
});
