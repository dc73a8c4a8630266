import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { installScriptedBridge, type ScriptedBridge } from "../lib/testing/scripted-bridge";
import { isImageIcon, RoleIcon } from "./role-icon";
import { roleIconCache } from "./role-icon-cache";

const REF = "role/user/r-1/icon.png";
const PNG_A = "data:image/png;base64,QUFB";
const PNG_B = "data:image/png;base64,QkJC";

describe("isImageIcon", () => {
  it.each([
    ["🤖", false],
    ["AI", false],
    ["", false],
    ["role/user/x/icon.png", true],
    ["role-icons/old.jpg", true],
    ["https://a", true],
    ["http://a/b.png", true],
    [PNG_A, true],
    ["data:text/plain,x", false],
    ["./role/user/x/icon.png", false],
    [undefined, false],
  ])("%j is a picture: %s", (icon, expected) => {
    expect(isImageIcon(icon)).toBe(expected);
  });
});

describe("RoleIcon and useRoleIcon", () => {
  let bridge: ScriptedBridge;
  // Each read waits for the case to settle it.
  let pending: { iconPath: string; resolve: (url: string) => void; reject: (error: string) => void }[];

  beforeEach(() => {
    pending = [];
    roleIconCache.clear();
    bridge = installScriptedBridge({
      commands: {
        read_role_icon: (args) =>
          new Promise((resolve, reject) => pending.push({ iconPath: String(args.iconPath), resolve, reject })),
      },
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
  });

  afterEach(() => {
    cleanup();
    bridge.uninstall();
    vi.restoreAllMocks();
  });

  const sources = () => screen.getAllByRole("img").map((img) => img.getAttribute("src"));
  const reads = () => bridge.callsOf("read_role_icon").map((call) => call.args);

  it("shows a text icon as text and a picture address as it is, without asking the native side", () => {
    render(
      <>
        <RoleIcon icon="🤖" name="文字" className="size-8" />
        <RoleIcon icon="https://cdn.example/a.png" name="网址" />
        <RoleIcon icon={PNG_A} name="数据" />
      </>,
    );
    expect(screen.getByRole("img", { name: "文字" }).tagName).toBe("DIV");
    expect(screen.getByRole("img", { name: "文字" }).textContent).toBe("🤖");
    expect(screen.getByRole("img", { name: "文字" }).className).toContain("size-8");
    expect(screen.getByRole("img", { name: "网址" }).getAttribute("src")).toBe("https://cdn.example/a.png");
    expect(screen.getByRole("img", { name: "数据" }).getAttribute("src")).toBe(PNG_A);
    expect(reads()).toEqual([]);
  });

  it("reads a store reference once for every view of it, and then serves it from the cache", async () => {
    render(
      <>
        <RoleIcon icon={REF} name="a" />
        <RoleIcon icon={REF} name="b" />
        <RoleIcon icon={REF} name="c" />
      </>,
    );
    expect(sources()).toEqual([REF, REF, REF]);
    await waitFor(() => expect(pending).toHaveLength(1));
    await act(async () => pending[0]!.resolve(PNG_A));
    expect(sources()).toEqual([PNG_A, PNG_A, PNG_A]);

    render(<RoleIcon icon={REF} name="later" />);
    expect(screen.getByRole("img", { name: "later" }).getAttribute("src")).toBe(PNG_A);
    expect(reads()).toEqual([{ iconPath: REF }]);
  });

  it("shows a replaced cache entry in every view at once", async () => {
    roleIconCache.set(REF, PNG_A);
    render(
      <>
        <RoleIcon icon={REF} name="list" />
        <RoleIcon icon={REF} name="header" />
      </>,
    );
    expect(sources()).toEqual([PNG_A, PNG_A]);

    act(() => roleIconCache.set(REF, PNG_B));

    expect(sources()).toEqual([PNG_B, PNG_B]);
    expect(reads()).toEqual([]);
  });

  it("a read that ends after an upload does not put the older picture back", async () => {
    render(<RoleIcon icon={REF} name="a" />);
    await waitFor(() => expect(pending).toHaveLength(1));
    act(() => roleIconCache.set(REF, PNG_B));
    await act(async () => pending[0]!.resolve(PNG_A));
    expect(sources()).toEqual([PNG_B]);
  });

  it("answers the reference itself when the file cannot be read, and logs it", async () => {
    const missing = "role/user/gone/icon.jpg";
    render(<RoleIcon icon={missing} name="坏图" />);
    await waitFor(() => expect(pending).toHaveLength(1));
    await act(async () => pending[0]!.reject(`图标文件不存在: ${missing}`));

    const img = screen.getByRole("img", { name: "坏图" });
    expect(img.tagName).toBe("IMG");
    expect(img.getAttribute("src")).toBe(missing);
    expect(console.error).toHaveBeenCalledWith("加载图标失败:", missing, `图标文件不存在: ${missing}`);
    expect(roleIconCache.has(missing)).toBe(false);
  });

  it("follows a change of icon to the new reference", async () => {
    const other = "role-icons/old.jpg";
    const { rerender } = render(<RoleIcon icon={REF} name="a" />);
    await waitFor(() => expect(pending).toHaveLength(1));
    await act(async () => pending[0]!.resolve(PNG_A));

    rerender(<RoleIcon icon={other} name="a" />);
    expect(sources()).toEqual([other]);
    await waitFor(() => expect(pending).toHaveLength(2));
    await act(async () => pending[1]!.resolve("data:image/jpeg;base64,QkJC"));
    expect(sources()).toEqual(["data:image/jpeg;base64,QkJC"]);
    expect(reads()).toEqual([{ iconPath: REF }, { iconPath: other }]);
  });
});
