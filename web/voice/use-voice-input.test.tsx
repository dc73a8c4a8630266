import { act, cleanup, fireEvent, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
// Loaded up front: the shell loads it on first use, which fake timers cannot wait for.
import "../lib/shell-ipc/core";
import "../lib/shell-ipc/event";
import { attachAnsweringDialogs, type AnsweringDialogs } from "../lib/testing/answering-dialogs";
import { installScriptedBridge, type ScriptedBridge } from "../lib/testing/scripted-bridge";
import { useVoiceInput, type VoiceInputOptions, type VoiceModelInfo } from "./use-voice-input";

const DESKTOP_ONLY = "语音输入仅在桌面应用中可用";
const INSTALLED: VoiceModelInfo = {
  downloadUrl: "https://example.invalid/sense-voice.tar.bz2",
  installed: true,
  modelName: "SenseVoice-Small (INT8)",
  modelPath: "/opt/tolvane/models/sensevoice",
  modelSize: "226MB",
};
const FALLBACK: VoiceModelInfo = {
  downloadUrl: "",
  installed: false,
  modelName: "SenseVoice-Small (INT8)",
  modelPath: "",
  modelSize: "226MB",
};

type Command = (args: Record<string, unknown>) => unknown;

let bridge: ScriptedBridge | null = null;

beforeEach(() => {
  vi.useFakeTimers({ now: 1_000_000 });
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  bridge?.uninstall();
  bridge = null;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

const settle = () => act(() => vi.advanceTimersByTimeAsync(0));
const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

async function mounted(commands: Record<string, Command> = {}, options: VoiceInputOptions = {}, inShell = true) {
  if (inShell) {
    bridge = installScriptedBridge({
      commands: {
        get_voice_model_info: () => INSTALLED,
        start_voice_recording: () => null,
        stop_voice_recording: () => "  今天穿什么  ",
        ...commands,
      },
    });
  }
  const callbacks = {
    onTextRecognized: vi.fn<(text: string) => void>(),
    onRecordingStart: vi.fn<() => void>(),
    onRecordingStop: vi.fn<() => void>(),
    onError: vi.fn<(error: string) => void>(),
  };
  const hook = renderHook(() => useVoiceInput({ ...callbacks, ...options }));
  await settle();
  const voiceCalls = () =>
    (bridge?.calls ?? [])
      .map((call) => call.cmd)
      .filter((cmd) => cmd !== "get_voice_model_info" && !cmd.startsWith("plugin:event|"));
  return { hook, callbacks, voiceCalls, view: () => hook.result.current };
}

// Holds Space on the target the way a keyboard does: one press, auto-repeats, one release.
// Answers whether the press had its default action suppressed.
async function holdSpace(ms: number, target: Element = document.body): Promise<boolean> {
  const typed = fireEvent.keyDown(target, { code: "Space", key: " " });
  for (let held = 0; held < ms; held += 100) {
    await wait(Math.min(100, ms - held));
    if (held + 100 < ms) fireEvent.keyDown(target, { code: "Space", key: " ", repeat: true });
  }
  fireEvent.keyUp(target, { code: "Space", key: " " });
  await settle();
  return !typed;
}

function textField(tag: "textarea" | "input"): Element {
  const field = document.createElement(tag);
  document.body.append(field);
  return field;
}

describe("the model status", () => {
  it.each<{ name: string; inShell: boolean; answer?: Command; info: VoiceModelInfo }>([
    { name: "the shell's record", inShell: true, info: INSTALLED },
    {
      name: "the fallback when the command fails",
      inShell: true,
      answer: () => {
        throw "Failed to get models directory";
      },
      info: FALLBACK,
    },
    { name: "the fallback outside the desktop shell", inShell: false, info: FALLBACK },
  ])("reports $name, asked once", async ({ inShell, answer, info }) => {
    const { hook, view } = await mounted(answer ? { get_voice_model_info: answer } : {}, {}, inShell);
    hook.rerender();
    await settle();
    expect(view().modelInfo).toEqual(info);
    expect(view().isModelInstalled).toBe(info.installed);
    if (inShell) expect(bridge!.callsOf("get_voice_model_info")).toHaveLength(1);
  });
});

describe("holding Space", () => {
  it.each<{
    name: string;
    ms: number;
    target?: () => Element;
    options?: VoiceInputOptions;
    answer?: string;
    prevented: boolean;
    calls: string[];
    text: string[];
  }>([
    { name: "a tap under the threshold starts nothing", ms: 150, prevented: true, calls: [], text: [] },
    {
      name: "a 1 s hold records and hands over the trimmed text",
      ms: 1000,
      prevented: true,
      calls: ["start_voice_recording", "stop_voice_recording"],
      text: ["今天穿什么"],
    },
    {
      name: "a blank recognition hands over nothing",
      ms: 1000,
      answer: " \n\t ",
      prevented: true,
      calls: ["start_voice_recording", "stop_voice_recording"],
      text: [],
    },
    { name: "Space in a text area types", ms: 1000, target: () => textField("textarea"), prevented: false, calls: [], text: [] },
    { name: "Space in an input field types", ms: 1000, target: () => textField("input"), prevented: false, calls: [], text: [] },
    {
      name: "a hold under a longer threshold starts nothing",
      ms: 400,
      options: { minHoldDuration: 500 },
      prevented: true,
      calls: [],
      text: [],
    },
    { name: "a disabled trigger leaves Space alone", ms: 1000, options: { enableSpacebarTrigger: false }, prevented: false, calls: [], text: [] },
  ])("$name", async ({ ms, target, options, answer, prevented, calls, text }) => {
    const { callbacks, voiceCalls, view } = await mounted(answer === undefined ? {} : { stop_voice_recording: () => answer }, options);
    expect(await holdSpace(ms, target?.())).toBe(prevented);
    expect(voiceCalls()).toEqual(calls);
    expect(callbacks.onTextRecognized.mock.calls).toEqual(text.map((value) => [value]));
    expect(callbacks.onRecordingStart).toHaveBeenCalledTimes(calls.length > 0 ? 1 : 0);
    expect(callbacks.onRecordingStop).toHaveBeenCalledTimes(calls.length > 0 ? 1 : 0);
    expect(view()).toMatchObject({ isRecording: false, isProcessing: false, error: null });
  });

  it("stops a recording whose start answers only after the release", async () => {
    const start = deferred<null>();
    const { callbacks, voiceCalls, view } = await mounted({ start_voice_recording: () => start.promise });
    await holdSpace(300);
    expect(voiceCalls()).toEqual(["start_voice_recording"]);

    start.resolve(null);
    await settle();
    expect(voiceCalls()).toEqual(["start_voice_recording", "stop_voice_recording"]);
    expect(callbacks.onTextRecognized).toHaveBeenCalledWith("今天穿什么");
    expect(view().isRecording).toBe(false);
  });

  it("stops nothing when that late start fails", async () => {
    const start = deferred<null>();
    const { callbacks, voiceCalls, view } = await mounted({ start_voice_recording: () => start.promise });
    await holdSpace(300);
    start.reject("Already recording");
    await settle();
    expect(voiceCalls()).toEqual(["start_voice_recording"]);
    expect(view().error).toBe("Already recording");
    expect(callbacks.onError).toHaveBeenCalledWith("Already recording");
  });

  it.each<{ name: string; blurAfter: number; calls: string[] }>([
    { name: "before the threshold cancels the start", blurAfter: 100, calls: [] },
    { name: "during a recording stops it", blurAfter: 1000, calls: ["start_voice_recording", "stop_voice_recording"] },
  ])("losing the window focus $name", async ({ blurAfter, calls }) => {
    const { voiceCalls, view } = await mounted();
    fireEvent.keyDown(document.body, { code: "Space", key: " " });
    await wait(blurAfter);
    fireEvent.blur(window);
    await wait(1000);
    fireEvent.keyUp(document.body, { code: "Space", key: " " });
    await settle();
    expect(voiceCalls()).toEqual(calls);
    expect(view().isRecording).toBe(false);
  });
});

describe("starting and stopping by hand", () => {
  it("fails outside the desktop shell with the desktop-only message", async () => {
    const { callbacks, view } = await mounted({}, {}, false);
    await act(() => view().startRecording());
    expect(view().error).toBe(DESKTOP_ONLY);
    expect(callbacks.onError).toHaveBeenCalledWith(DESKTOP_ONLY);
    expect(view().isRecording).toBe(false);
  });

  it.each<{ name: string; commands: Record<string, Command>; message: string; stopped: boolean }>([
    {
      name: "a refused start",
      commands: {
        start_voice_recording: () => {
          throw "Already recording";
        },
      },
      message: "Already recording",
      stopped: false,
    },
    {
      name: "a stop without audio",
      commands: {
        stop_voice_recording: () => {
          throw "No audio recorded";
        },
      },
      message: "No audio recorded",
      stopped: true,
    },
    {
      name: "a failed recognition",
      commands: {
        stop_voice_recording: () => {
          throw new Error("Speech recognition failed: bad model");
        },
      },
      message: "Speech recognition failed: bad model",
      stopped: true,
    },
  ])("reports $name with the native text", async ({ commands, message, stopped }) => {
    const { callbacks, view } = await mounted(commands);
    await act(() => view().startRecording());
    await act(() => view().stopRecording());
    expect(view()).toMatchObject({ isRecording: false, isProcessing: false, error: message });
    expect(callbacks.onError.mock.calls).toEqual([[message]]);
    expect(callbacks.onRecordingStop).toHaveBeenCalledTimes(stopped ? 1 : 0);
    expect(callbacks.onTextRecognized).not.toHaveBeenCalled();
  });

  it("ignores a start while the last recording is being recognised", async () => {
    const stop = deferred<string>();
    const { voiceCalls, view } = await mounted({ stop_voice_recording: () => stop.promise });
    await act(() => view().startRecording());
    let stopped: Promise<void> = Promise.resolve();
    act(() => {
      stopped = view().stopRecording();
    });
    expect(view()).toMatchObject({ isRecording: false, isProcessing: true });
    await act(() => view().startRecording());
    expect(voiceCalls()).toEqual(["start_voice_recording", "stop_voice_recording"]);

    stop.resolve("好");
    await act(() => stopped);
    expect(view().isProcessing).toBe(false);
  });

  it("clears the last error when a start succeeds", async () => {
    let starts = 0;
    const { view } = await mounted({
      start_voice_recording: () => {
        if (starts++ === 0) throw "Already recording";
        return null;
      },
    });
    await act(() => view().startRecording());
    expect(view().error).toBe("Already recording");
    await act(() => view().startRecording());
    expect(view()).toMatchObject({ isRecording: true, error: null });
  });
});

describe("going away", () => {
  it("during a recording releases the microphone and hands over nothing", async () => {
    const { hook, callbacks, voiceCalls, view } = await mounted();
    await act(() => view().startRecording());
    hook.unmount();
    await settle();
    expect(voiceCalls()).toEqual(["start_voice_recording", "stop_voice_recording"]);
    expect(callbacks.onTextRecognized).not.toHaveBeenCalled();
  });

  it("while the start is on its way releases the microphone once it answers", async () => {
    const start = deferred<null>();
    const { hook, callbacks, voiceCalls } = await mounted({ start_voice_recording: () => start.promise });
    fireEvent.keyDown(document.body, { code: "Space", key: " " });
    await wait(300);
    hook.unmount();
    start.resolve(null);
    await settle();
    expect(voiceCalls()).toEqual(["start_voice_recording", "stop_voice_recording"]);
    expect(callbacks.onRecordingStart).not.toHaveBeenCalled();
  });

  it("while recognising hands over nothing", async () => {
    const stop = deferred<string>();
    const { hook, callbacks, view } = await mounted({ stop_voice_recording: () => stop.promise });
    await act(() => view().startRecording());
    let stopped: Promise<void> = Promise.resolve();
    act(() => {
      stopped = view().stopRecording();
    });
    hook.unmount();
    stop.resolve("好");
    await stopped;
    expect(callbacks.onTextRecognized).not.toHaveBeenCalled();
  });

  it("cancels a pending hold", async () => {
    const { hook, voiceCalls } = await mounted();
    fireEvent.keyDown(document.body, { code: "Space", key: " " });
    hook.unmount();
    await wait(1000);
    expect(voiceCalls()).toEqual([]);
    expect(vi.getTimerCount()).toBe(0);
  });
});

// The native side keeps no audio past the longest recording and says so; the hook stops there,
// recognises what was kept and tells the user.
describe("the longest recording", () => {
  let dialogs: AnsweringDialogs;
  beforeEach(() => {
    dialogs = attachAnsweringDialogs();
  });
  afterEach(() => dialogs.detach());

  it("stops at the limit, hands over what was recognised and says the limit was reached", async () => {
    const { callbacks, voiceCalls, view } = await mounted();
    await act(() => view().startRecording());
    act(() => bridge?.emit("voice-recording-limit-reached", 300));
    await settle();
    expect(voiceCalls()).toEqual(["start_voice_recording", "stop_voice_recording"]);
    expect(callbacks.onTextRecognized.mock.calls).toEqual([["今天穿什么"]]);
    expect(view()).toMatchObject({ isRecording: false, isProcessing: false, error: null });
    expect(dialogs.toasts.map(({ type, message }) => ({ type, message }))).toEqual([
      { type: "warn", message: "录音已达 5 分钟上限，已自动停止并识别" },
    ]);
  });

  it("is nothing to a hook that is not recording", async () => {
    const { voiceCalls } = await mounted();
    act(() => bridge?.emit("voice-recording-limit-reached", 300));
    await settle();
    expect(voiceCalls()).toEqual([]);
    expect(dialogs.toasts).toEqual([]);
  });
});
