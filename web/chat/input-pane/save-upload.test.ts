import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { useUserStore } from "../../lib/stores/user-store";
import { installScriptedBridge, type ScriptedBridge } from "../../lib/testing/scripted-bridge";
import { isPlainFolderName, saveUpload, saveUploadToWorkdir } from "./save-upload";

const names = { now: () => 1718000000000, random: () => 0 };
const report = () => new File([new Uint8Array([37, 80, 68, 70])], "report.final.pdf", { type: "application/pdf" });
// base-64 of "%PDF"
const INLINE = "JVBERg==";
const UPLOAD = "report_final_1718000000000_000000.pdf";

describe("saving an attached file into the work folder", () => {
  let bridge: ScriptedBridge | null = null;
  beforeAll(() => import("../../lib/shell-ipc/core"));
  beforeEach(() => {
    vi.spyOn(console, "log").mockImplementation(() => {});
    vi.spyOn(console, "error").mockImplementation(() => {});
    useUserStore.setState({ name: "" });
  });
  afterEach(() => {
    bridge?.uninstall();
    bridge = null;
    vi.restoreAllMocks();
  });

  function shell(save: (args: Record<string, unknown>) => unknown = (args) => args.savePath) {
    bridge = installScriptedBridge({
      commands: {
        "plugin:path|resolve_directory": (args) => (args.directory === 21 ? "/home/u/" : Promise.reject("unknown folder")),
        save_file_to_local: save,
      },
    });
    return bridge;
  }

  it("writes the bytes under the home folder and answers the \"uploads/\" reference", async () => {
    const calls = shell();
    expect(await saveUpload(report(), "img-1", "acme", names)).toEqual({ saved: true, reference: `uploads/${UPLOAD}` });
    expect(calls.callsOf("save_file_to_local").map((call) => call.args)).toEqual([
      { fileData: [37, 80, 68, 70], savePath: `/home/u/.veyra/containers/acme/workdirs/img-1/uploads/${UPLOAD}` },
    ]);
    expect(console.log).toHaveBeenCalledWith(`[File] Saved to workdir: uploads/${UPLOAD}`);
  });

  it.each([
    { case: "the given container", containerId: "acme", user: "alice", folder: "acme" },
    { case: "else the signed-in user", containerId: null, user: "alice", folder: "alice" },
    { case: "an empty container counts as none", containerId: "", user: "alice", folder: "alice" },
    { case: "else \"default\"", containerId: undefined, user: "", folder: "default" },
  ])("container: $case", async ({ containerId, user, folder }) => {
    useUserStore.setState({ name: user });
    const calls = shell();
    await saveUpload(report(), "img-1", containerId, names);
    expect(calls.callsOf("save_file_to_local")[0]?.args.savePath).toBe(`/home/u/.veyra/containers/${folder}/workdirs/img-1/uploads/${UPLOAD}`);
  });

  it.each([
    { case: "empty id", imageId: "", containerId: "acme" },
    { case: "id \".\"", imageId: ".", containerId: "acme" },
    { case: "id \"..\"", imageId: "..", containerId: "acme" },
    { case: "id with \"/\"", imageId: "a/b", containerId: "acme" },
    { case: "id with \"\\\\\"", imageId: "a\\b", containerId: "acme" },
    { case: "id with NUL", imageId: "a\u0000b", containerId: "acme" },
    { case: "container \".\"", imageId: "img-1", containerId: "." },
    { case: "container \"..\"", imageId: "img-1", containerId: ".." },
    { case: "container with \"/\"", imageId: "img-1", containerId: "a/b" },
    { case: "container with \"\\\\\"", imageId: "img-1", containerId: "a\\b" },
    { case: "container with NUL", imageId: "img-1", containerId: "a\u0000b" },
    { case: "a user name that climbs", imageId: "img-1", containerId: null, user: ".." },
  ])("refuses $case and sends the file inline", async ({ imageId, containerId, user }) => {
    useUserStore.setState({ name: user ?? "" });
    const calls = shell();
    expect(await saveUpload(report(), imageId, containerId, names)).toEqual({ saved: false, base64: INLINE });
    expect(calls.callsOf("save_file_to_local")).toEqual([]);
    expect(console.error).toHaveBeenCalledWith("[File] Failed to save to workdir:", expect.any(Error));
  });

  it("sends the file inline when the write fails", async () => {
    shell(() => Promise.reject("Failed to write file: No space left on device"));
    expect(await saveUploadToWorkdir(report(), "img-1", "acme")).toBe(INLINE);
    expect(console.error).toHaveBeenCalledWith("[File] Failed to save to workdir:", "Failed to write file: No space left on device");
  });

  it("sends the file inline outside the desktop shell", async () => {
    expect(await saveUploadToWorkdir(report(), "img-1", "acme")).toBe(INLINE);
    expect(console.log).toHaveBeenCalledWith("[File] Web environment, using base64 fallback");
  });

  it.each([
    ["img-1", true],
    ["会话 1", true],
    ["..a", true],
    ["", false],
    [".", false],
    ["..", false],
    ["a/b", false],
    ["a\\b", false],
    ["a\u0000b", false],
  ])("%j is a plain folder name: %s", (name, plain) => {
    expect(isPlainFolderName(name)).toBe(plain);
  });
});
